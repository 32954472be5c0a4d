import { beforeEach, describe, expect, it, vi } from "vitest";
import { API_BASE_URL, ApiClient, setPageLeaving } from "./apiClient";
import { ApiError } from "./apiError";
import {
  BACKEND_NOT_ANSWERING,
  BACKEND_STOPPED,
  BACKEND_STOPPED_EVENT,
  BackendUnreachableError,
  isBackendStopped,
  watchBackendStopped,
} from "./backendReach";
import type { StudentSetupDraft } from "./records";

type FetchArgs = [url: string, init: RequestInit];

let fetchMock: ReturnType<typeof vi.fn<(...args: FetchArgs) => Promise<Response>>>;

function answer(status: number, body?: unknown, contentType = "application/json"): Response {
  if (status === 204) return new Response(null, { status });
  const text = typeof body === "string" ? body : JSON.stringify(body);
  return new Response(text, { status, headers: { "Content-Type": contentType } });
}

function answerWith(response: Response) {
  fetchMock.mockResolvedValueOnce(response);
}

function lastRequest(): { url: string; init: RequestInit; headers: Record<string, string> } {
  const call = fetchMock.mock.calls.at(-1);
  if (!call) throw new Error("no request was sent");
  const [url, init] = call;
  return { url, init, headers: init.headers as Record<string, string> };
}

function sentBody(): unknown {
  const { body } = lastRequest().init;
  return typeof body === "string" ? JSON.parse(body) : body;
}

beforeEach(() => {
  fetchMock = vi.fn<(...args: FetchArgs) => Promise<Response>>();
  vi.stubGlobal("fetch", fetchMock);
});

describe("JSON requests", () => {
  it("sends a GET with only the Accept header and answers the parsed body", async () => {
    answerWith(answer(200, [{ id: "p1" }]));
    await expect(ApiClient.listPalettes()).resolves.toEqual([{ id: "p1" }]);
    const { url, init, headers } = lastRequest();
    expect(url).toBe(`${API_BASE_URL}/projects/themes`);
    expect(init.method).toBe("GET");
    expect(headers).toEqual({ Accept: "application/json" });
    expect(init.body).toBeUndefined();
  });

  it.each([
    [
      "a field-error list",
      answer(422, { detail: [{ loc: ["body", "goals", 0, "title"], msg: "Field required" }] }),
      422,
      "goals.0.title: Field required",
    ],
    [
      "a sentence",
      answer(409, { detail: "The Minimal palette cannot be deleted." }),
      409,
      "The Minimal palette cannot be deleted.",
    ],
    [
      "a body that is not JSON",
      answer(404, "<html>Not Found</html>", "text/html"),
      404,
      "API request failed with status 404.",
    ],
    [
      "a server failure in plain text",
      answer(500, "Internal Server Error", "text/plain"),
      500,
      "API request failed with status 500.",
    ],
    [
      "a JSON body without detail",
      answer(400, { error: "x" }),
      400,
      "API request failed with status 400.",
    ],
  ])("fails with an ApiError for %s", async (_case, response, status, line) => {
    answerWith(response);
    const failure = ApiClient.deletePalette("minimal");
    await expect(failure).rejects.toBeInstanceOf(ApiError);
    await expect(failure).rejects.toMatchObject({ message: line, status });
  });

  it("answers no value for 204", async () => {
    answerWith(answer(204));
    await expect(ApiClient.deleteProject("p 1")).resolves.toBeUndefined();
    expect(lastRequest().url).toBe(`${API_BASE_URL}/projects/p%201`);
    expect(lastRequest().init.method).toBe("DELETE");
  });

  it("reads a request without any answer as the page's own sentence, and keeps an abort an abort", async () => {
    fetchMock.mockRejectedValueOnce(new TypeError("Load failed"));
    await expect(ApiClient.health()).rejects.toThrow(BACKEND_NOT_ANSWERING);
    fetchMock.mockRejectedValueOnce(new TypeError("Failed to fetch"));
    await expect(ApiClient.previewPacket("p1")).rejects.toBeInstanceOf(BackendUnreachableError);
    const aborted = new DOMException("The operation was aborted.", "AbortError");
    fetchMock.mockRejectedValueOnce(aborted);
    await expect(ApiClient.saveGoals("p1", [], AbortSignal.abort())).rejects.toBe(aborted);
  });

  it("says so once the desktop program could not start a stopped backend again", async () => {
    const stopWatching = watchBackendStopped();
    window.dispatchEvent(new CustomEvent(BACKEND_STOPPED_EVENT));
    fetchMock.mockRejectedValueOnce(new TypeError("Load failed"));
    await expect(ApiClient.listPalettes()).rejects.toThrow(BACKEND_STOPPED);
    answerWith(answer(200, {}));
    await ApiClient.health();
    expect(isBackendStopped()).toBe(false);
    stopWatching();
  });

  it("takes the desktop program's word told before the page listened", async () => {
    window.velloraToldEvents = [BACKEND_STOPPED_EVENT];
    const stopWatching = watchBackendStopped();
    delete window.velloraToldEvents;
    fetchMock.mockRejectedValueOnce(new TypeError("Load failed"));
    await expect(ApiClient.listPalettes()).rejects.toThrow(BACKEND_STOPPED);
    answerWith(answer(200, {}));
    await ApiClient.health();
    stopWatching();
  });

  it("sends requests that outlive a page being left, within the browser's limit", async () => {
    const small = { text: "a" };
    const large = "x".repeat(70 * 1024);
    const keptAlive = async (run: () => Promise<unknown>) => {
      answerWith(answer(200, {}));
      await run();
      return lastRequest().init.keepalive === true;
    };
    expect(await keptAlive(() => ApiClient.saveObservationChecklist("p1", [small.text]))).toBe(
      false,
    );
    setPageLeaving(true);
    try {
      expect(await keptAlive(() => ApiClient.saveObservationChecklist("p1", [small.text]))).toBe(
        true,
      );
      expect(await keptAlive(() => ApiClient.saveObservationChecklist("p1", [large]))).toBe(false);
    } finally {
      setPageLeaving(false);
    }
  });

  it("hands the caller's cancellation token to the request", async () => {
    const controller = new AbortController();
    answerWith(answer(200, {}));
    await ApiClient.saveGoals("p1", [], controller.signal);
    expect(lastRequest().init.signal).toBe(controller.signal);
  });
});

describe("the project list query", () => {
  it("sends all eight keys in order when no filter is given", async () => {
    answerWith(answer(200, []));
    await ApiClient.listProjects();
    expect(lastRequest().url).toBe(
      `${API_BASE_URL}/projects?archived=false&search=&grade=&school_year=&case_manager=&service_area=&theme_id=&missing_data_sheets=false`,
    );
  });

  it("encodes the caller's values", async () => {
    answerWith(answer(200, []));
    await ApiClient.listProjects({
      archived: true,
      search: "Ana & Bo",
      service_area: "S/E/B",
      missing_data_sheets: true,
    });
    expect(lastRequest().url).toBe(
      `${API_BASE_URL}/projects?archived=true&search=Ana%20%26%20Bo&grade=&school_year=&case_manager=&service_area=S%2FE%2FB&theme_id=&missing_data_sheets=true`,
    );
  });
});

describe("request bodies", () => {
  it("creates a project with a null name", async () => {
    answerWith(answer(200, {}));
    await ApiClient.createProject();
    expect(lastRequest().headers["Content-Type"]).toBe("application/json");
    expect(sentBody()).toEqual({ name: null });
  });

  it("duplicates without options with no body and no Content-Type", async () => {
    answerWith(answer(200, {}));
    await ApiClient.duplicateProject("p1");
    expect(lastRequest().init.body).toBeUndefined();
    expect(lastRequest().headers).toEqual({ Accept: "application/json" });
  });

  it("duplicates with options as the body", async () => {
    answerWith(answer(200, {}));
    const options = {
      student_information: false,
      service_areas: true,
      goals: true,
      at_a_glance: false,
      observation_notes: false,
      data_sheets: true,
      theme: true,
      template: false,
      packet_layout: true,
    };
    await ApiClient.duplicateProject("p1", options);
    expect(sentBody()).toEqual(options);
  });

  it("cuts the student down to the draft's fields", async () => {
    answerWith(answer(200, {}));
    const student = {
      id: "s1",
      name: "Ana",
      initials: "A",
      grade: "4",
      school: "North",
      case_manager: "Kim",
      case_manager_first_name: "Kim",
      case_manager_last_name: "Lee",
      case_manager_phone: "",
      case_manager_email: "",
      case_manager_notes: "",
      iep_end_date: null,
    };
    const draft = {
      project_name: "Ana",
      school_year: "2026-2027",
      student,
      service_areas: [],
      audiences: ["case_manager"],
      accommodations: [],
      accommodations_parent_strengths_enabled: false,
      accommodations_parent_strengths: "",
      behavior_plan: "",
      behavior_plan_sections: [],
      related_service_providers: [],
    } satisfies StudentSetupDraft;
    await ApiClient.saveStudentSetup("p1", draft);
    const { id: _id, ...studentFields } = student;
    expect(lastRequest().url).toBe(`${API_BASE_URL}/projects/p1/student-setup`);
    expect(sentBody()).toEqual({ ...draft, student: studentFields });
  });

  it("sends the theme choice with the project's customization under its own key", async () => {
    answerWith(answer(200, {}));
    const choice = {
      theme_id: "minimal",
      packet_template_id: "field_notes",
      theme_customization: { primary_color: "#000000" },
      brand_kit: { id: "personal" },
    };
    await ApiClient.saveProjectTheme("p1", choice as never);
    expect(sentBody()).toEqual({
      theme_id: "minimal",
      packet_template_id: "field_notes",
      customization: { primary_color: "#000000" },
      brand_kit: { id: "personal" },
    });
  });

  it.each([
    [
      "no options",
      {},
      {
        packet_version_id: null,
        theme_id: "",
        packet_template_id: null,
        filename_template: null,
        export_mode: "single_pdf",
        three_hole_punch: null,
        three_hole_punch_mode: null,
      },
    ],
    [
      "some options",
      { packet_version_id: "v1", export_mode: "zip_archive", three_hole_punch: false },
      {
        packet_version_id: "v1",
        theme_id: "",
        packet_template_id: null,
        filename_template: null,
        export_mode: "zip_archive",
        three_hole_punch: false,
        three_hole_punch_mode: null,
      },
    ],
  ] as const)("fills the export body's defaults for %s", async (_case, options, body) => {
    answerWith(answer(200, {}));
    await ApiClient.exportPacket("p1", options);
    expect(lastRequest().url).toBe(`${API_BASE_URL}/projects/p1/exports/pdf`);
    expect(sentBody()).toEqual(body);
  });

  it("sends a bulk action's missing choices as null and leaves out missing duplicate options", async () => {
    answerWith(answer(200, {}));
    await ApiClient.bulkAction({
      project_ids: ["a", "b"],
      action: "assign_theme",
      theme_id: "minimal",
    });
    expect(sentBody()).toStrictEqual({
      project_ids: ["a", "b"],
      action: "assign_theme",
      theme_id: "minimal",
      packet_template_id: null,
      school_year: null,
      export_location: null,
      project_name: null,
    });
  });

  it("uploads a brand-kit logo as a cover logo unless told otherwise", async () => {
    answerWith(answer(200, {}));
    const upload = {
      brand_kit_id: "brand_1",
      filename: "a.png",
      content_type: "image/png",
      data_base64: "AA==",
    };
    await ApiClient.uploadBrandKitLogo(upload);
    expect(sentBody()).toEqual({ ...upload, logo_kind: "cover" });
  });

  it("gives the download link below the API base", () => {
    expect(ApiClient.downloadUrl({ download_url: "/projects/p1/exports/e1/download" })).toBe(
      "http://127.0.0.1:8765/api/v1/projects/p1/exports/e1/download",
    );
  });
});

describe("PDF previews", () => {
  it("posts the export body and answers the file typed as a PDF", async () => {
    answerWith(new Response(new Uint8Array([37, 80, 68, 70]), { status: 200 }));
    const controller = new AbortController();
    const file = await ApiClient.previewPacket("p1", {}, controller.signal);
    const { url, init, headers } = lastRequest();
    expect(url).toBe(`${API_BASE_URL}/projects/p1/exports/preview`);
    expect(init).toMatchObject({ method: "POST", signal: controller.signal });
    expect(headers).toEqual({ Accept: "application/pdf", "Content-Type": "application/json" });
    expect(sentBody()).toMatchObject({ theme_id: "", export_mode: "single_pdf" });
    expect(file.type).toBe("application/pdf");
    expect(file.size).toBe(4);
  });

  it.each([
    [
      "the backend's sentence",
      answer(409, { detail: "Complete the goals first." }),
      "Complete the goals first.",
    ],
    [
      "a field-error list",
      answer(422, { detail: [{ loc: ["body"], msg: "x" }] }),
      "The PDF preview could not be created.",
    ],
    [
      "an unreadable body",
      answer(503, "down", "text/plain"),
      "The PDF preview could not be created.",
    ],
  ])("fails with %s for the packet", async (_case, response, message) => {
    answerWith(response);
    const failure = ApiClient.previewPacket("p1");
    await expect(failure).rejects.toBeInstanceOf(ApiError);
    await expect(failure).rejects.toMatchObject({ message, status: response.status });
  });

  it("fails with its own sentence for a template", async () => {
    answerWith(answer(500, "oops", "text/plain"));
    await expect(ApiClient.previewTemplate({} as never)).rejects.toThrow(
      "The template preview could not be created.",
    );
    expect(lastRequest().url).toBe(`${API_BASE_URL}/projects/template-library/preview`);
    expect(lastRequest().init.signal).toBeUndefined();
  });
});
