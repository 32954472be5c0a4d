import { act, fireEvent, render, renderHook, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  ApiClient,
  ApiError,
  BackendUnreachableError,
  type BrandKitLibraryItem,
  type DesktopCommandMessage,
  type ExportResponse,
  type PacketTemplateLibraryItem,
  type ProjectDetail,
} from "../../api";
import { STEP_SAVE_UNANSWERED } from "../../autosave/useStepAutosave";
import { DEFAULT_CUSTOMIZATION, brandKitDraft } from "../../catalogue";
import { StepFrameContext } from "../../status/stepStatusContext";
import { ReviewExportScreen } from "./ReviewExportScreen";
import { NO_BRAND_KIT } from "./reviewChoices";
import { usePacketPreview } from "./usePacketPreview";

const complete = { is_complete: true, issues: [] };

function project(overrides: Partial<ProjectDetail> = {}): ProjectDetail {
  return {
    id: "p1",
    name: "Ana",
    school_year: "2026-2027",
    default_export_filename: "Ana - Packet.pdf",
    student: { id: "s1", name: "Ana López", initials: "AL" } as ProjectDetail["student"],
    packet_versions: [
      { id: "v-sub", name: "Substitute", audience: "substitute" },
      { id: "v-cm", name: "Case Manager", audience: "case_manager" },
    ],
    theme_id: "teacher_friendly",
    packet_template_id: "modern_professional",
    theme_customization: { ...DEFAULT_CUSTOMIZATION, primary_color: "#111111" },
    brand_kit: { ...NO_BRAND_KIT },
    export_settings: {
      filename_template: "<Student Name> <Packet Type>",
      last_export_location: "",
      export_mode: "single_pdf",
      three_hole_punch: false,
      three_hole_punch_mode: "two_sided",
      show_page_numbers: true,
    },
    student_setup_validation: complete,
    goals_validation: complete,
    at_a_glance_validation: complete,
    data_sheets_validation: complete,
    ...overrides,
  } as ProjectDetail;
}

const template = (id: string, themeId: string): PacketTemplateLibraryItem => ({
  id,
  name: `Template ${id}`,
  description: `About ${id}`,
  page_count_hint: "",
  base_template_id: id,
  theme_id: themeId,
  customization: { ...DEFAULT_CUSTOMIZATION, primary_color: "#222222" },
  is_builtin: true,
  is_default: false,
  is_hidden: false,
});

const districtKit: BrandKitLibraryItem = {
  ...brandKitDraft({ name: "District", heading_font: "", body_font: "", default_fonts: "Georgia" }),
  id: "brand_0123456789ab",
  is_default: true,
};

const exported: ExportResponse = {
  id: "e1",
  filename: "Ana López Case Manager.pdf",
  relative_path: "cache/generated-exports/p1/Ana López Case Manager.pdf",
  absolute_path: "/data/cache/generated-exports/p1/Ana López Case Manager.pdf",
  generated_at: "2026-12-14T10:00:00Z",
  content_hash: "0".repeat(64),
  size_bytes: 2048,
  download_url: "/projects/p1/exports/e1/download",
};

// The desktop program's command channel: answers by command, records every call.
function installDesktop(answers: Record<string, (args: Record<string, unknown>) => unknown>) {
  const calls: DesktopCommandMessage[] = [];
  window.webkit = {
    messageHandlers: {
      vellora: {
        postMessage: (message: DesktopCommandMessage) => {
          calls.push(message);
          const answer = answers[message.command];
          return answer
            ? Promise.resolve().then(() => answer(message.args))
            : Promise.resolve(null);
        },
      },
    },
  };
  return calls;
}

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

async function openScreen(detail = project()) {
  const onProjectUpdate = vi.fn();
  const onComplete = vi.fn();
  render(
    <ReviewExportScreen
      project={detail}
      onProjectUpdate={onProjectUpdate}
      onBack={vi.fn()}
      onComplete={onComplete}
    />,
  );
  await during(() => undefined);
  return { onProjectUpdate, onComplete };
}

const button = (name: string) => screen.getByRole("button", { name });

// Ticks "3-hole-punch compatible" on a screen inside a step frame whose drafts are kept under
// `saveKey`, finds what that screen then says, closes it and opens the screen again.
async function tickPunchThenReopen(saveKey: string, firstScreenSays: string) {
  const inFrame = () => (
    <StepFrameContext.Provider value={{ saveKey, report: vi.fn() }}>
      <ReviewExportScreen project={project()} onProjectUpdate={vi.fn()} onBack={vi.fn()} />
    </StepFrameContext.Provider>
  );
  const first = render(inFrame());
  await during(() => {
    fireEvent.click(screen.getByRole("checkbox", { name: "3-hole-punch compatible" }));
  });
  await during(() => undefined);
  screen.getByText(firstScreenSays);
  first.unmount();

  render(inFrame());
  await during(() => undefined);
}

// Runs an action and lets the promises it starts settle.
async function during(action: () => void) {
  await act(() => {
    action();
    return Promise.resolve();
  });
}

async function press(name: string) {
  await during(() => {
    fireEvent.click(button(name));
  });
}

// The desktop channel fails a command with its plain error text, not an Error.
function commandFailure(text: string): Promise<never> {
  // eslint-disable-next-line @typescript-eslint/prefer-promise-reject-errors
  return Promise.reject(text);
}

beforeEach(() => {
  vi.spyOn(ApiClient, "listTemplateLibrary").mockResolvedValue([
    template("modern_professional", "teacher_friendly"),
    template("field_notes", "field_notes"),
  ]);
  vi.spyOn(ApiClient, "listBrandKits").mockResolvedValue([
    { ...districtKit },
    { ...districtKit, id: "personal", name: "Personal" },
  ]);
});

afterEach(() => {
  vi.restoreAllMocks();
  delete window.webkit;
});

describe("choices", () => {
  it("lists the four steps' issues and keeps the generating buttons disabled while any is open", async () => {
    await openScreen(
      project({
        goals_validation: {
          is_complete: false,
          issues: [{ field: "goals", message: "Add a goal." }],
        },
        data_sheets_validation: {
          is_complete: false,
          issues: [{ field: "data_sheets", message: "Add a sheet." }],
        },
      }),
    );
    const panel = screen.getByText("Before continuing").parentElement as HTMLElement;
    expect(
      within(panel)
        .getAllByRole("listitem")
        .map((item) => item.textContent),
    ).toEqual(["Add a goal.", "Add a sheet."]);
    expect(button("Create Preview")).toHaveProperty("disabled", true);
    expect(button("Export PDF...")).toHaveProperty("disabled", true);
    expect(button("Create Backup")).toHaveProperty("disabled", false);
  });

  it("offers the case manager's version first and chosen, and the kits without the personal one", async () => {
    await openScreen();
    const versions = screen.getByRole<HTMLSelectElement>("combobox", { name: "Packet version" });
    expect(Array.from(versions.options).map((option) => option.text)).toEqual([
      "Base Packet",
      "Case Manager",
      "Substitute",
    ]);
    expect(versions.value).toBe("v-cm");
    const kits = screen.getByRole<HTMLSelectElement>("combobox", { name: "Brand Kit" });
    expect(Array.from(kits.options).map((option) => option.text)).toEqual(["None", "District"]);
  });

  it("saves a template with its palette and colours, and a kit as its record or the fixed none", async () => {
    const save = vi.spyOn(ApiClient, "saveProjectTheme").mockResolvedValue(project());
    const { onProjectUpdate } = await openScreen();

    await during(() => {
      fireEvent.click(screen.getByRole("button", { name: /Template field_notes/ }));
    });
    expect(
      screen.getByRole("button", { name: /Template field_notes/ }).getAttribute("aria-pressed"),
    ).toBe("true");
    expect(save).toHaveBeenLastCalledWith(
      "p1",
      {
        theme_id: "field_notes",
        packet_template_id: "field_notes",
        theme_customization: { ...DEFAULT_CUSTOMIZATION, primary_color: "#222222" },
        brand_kit: NO_BRAND_KIT,
      },
      expect.any(AbortSignal),
    );
    expect(onProjectUpdate).toHaveBeenCalledTimes(1);

    const kits = screen.getByRole("combobox", { name: "Brand Kit" });
    await during(() => {
      fireEvent.change(kits, { target: { value: districtKit.id } });
    });
    const { is_default: _isDefault, ...record } = districtKit;
    expect(save.mock.lastCall?.[1]).toMatchObject({
      theme_id: "field_notes",
      brand_kit: { ...record, heading_font: "Georgia", body_font: "Georgia" },
    });
    expect(save.mock.lastCall?.[1].brand_kit).not.toHaveProperty("is_default");
    screen.getByText(/Selected kit will be applied to previews and exports/);

    await during(() => {
      fireEvent.change(kits, { target: { value: "" } });
    });
    expect(save.mock.lastCall?.[1].brand_kit).toEqual(NO_BRAND_KIT);
  });

  it("keeps a kit the library no longer has, and the project's colours for a template it lacks", async () => {
    const save = vi.spyOn(ApiClient, "saveProjectTheme").mockResolvedValue(project());
    vi.spyOn(ApiClient, "listTemplateLibrary").mockResolvedValue([]);
    const ownKit = { ...NO_BRAND_KIT, id: "brand_deleted00000", name: "Old kit" };
    const detail = project({ brand_kit: ownKit, packet_template_id: "field_notes" });
    await openScreen(detail);
    expect(screen.getByRole<HTMLSelectElement>("combobox", { name: "Brand Kit" }).value).toBe("");
    await during(() => {
      fireEvent.change(screen.getByRole("combobox", { name: "Brand Kit" }), {
        target: { value: "" },
      });
    });
    // Choosing None on purpose drops it; before that it would have been kept.
    expect(save.mock.lastCall?.[1]).toMatchObject({
      theme_id: "teacher_friendly",
      packet_template_id: "field_notes",
      theme_customization: detail.theme_customization,
      brand_kit: NO_BRAND_KIT,
    });
  });

  it("saves the print options whole; unticking keeps the print style, and a failure shows", async () => {
    const save = vi
      .spyOn(ApiClient, "saveExportSettings")
      .mockResolvedValueOnce(project())
      .mockResolvedValueOnce(project())
      .mockRejectedValueOnce(new TypeError(""));
    await openScreen();
    const settings = project().export_settings;

    await during(() => {
      fireEvent.click(screen.getByRole("checkbox", { name: "3-hole-punch compatible" }));
    });
    expect(save).toHaveBeenLastCalledWith(
      "p1",
      { ...settings, three_hole_punch: true },
      expect.any(AbortSignal),
    );
    await during(() => {
      fireEvent.change(screen.getByRole("combobox", { name: "Print style" }), {
        target: { value: "one_sided" },
      });
    });
    expect(save.mock.lastCall?.[1]).toMatchObject({
      three_hole_punch: true,
      three_hole_punch_mode: "one_sided",
    });
    await during(() => {
      fireEvent.click(screen.getByRole("checkbox", { name: "3-hole-punch compatible" }));
    });
    expect(save.mock.lastCall?.[1]).toMatchObject({
      three_hole_punch: false,
      three_hole_punch_mode: "one_sided",
    });
    expect(screen.queryByRole("combobox", { name: "Print style" })).toBeNull();
    screen.getByText("The export settings could not be saved.");
  });
});

describe("a choice the backend refused", () => {
  // A choice keeps no record of what was stored when it was made, so a reopened screen cannot
  // lay it over what was stored since: it shows the stored choice and says the refusal.
  it("is not shown again over what is stored; the reopened screen says it was undone", async () => {
    const refusal = "export_settings.three_hole_punch_mode: Input should be 'one_sided'";
    const save = vi
      .spyOn(ApiClient, "saveExportSettings")
      .mockRejectedValueOnce(new ApiError(refusal, 422));
    await tickPunchThenReopen("p1/review-refused", refusal);
    expect(
      screen.getByRole<HTMLInputElement>("checkbox", { name: "3-hole-punch compatible" }).checked,
    ).toBe(false);
    screen.getByText(`Your last change was not saved and is undone here: ${refusal}`);
    expect(save).toHaveBeenCalledOnce();
  });
});

describe("a choice made while the backend is down", () => {
  it("is kept: the screen says so, and a reopened screen shows the choice and stores it", async () => {
    const save = vi
      .spyOn(ApiClient, "saveExportSettings")
      .mockRejectedValueOnce(new BackendUnreachableError())
      .mockResolvedValueOnce(project());
    await tickPunchThenReopen("p1/review", STEP_SAVE_UNANSWERED);
    await during(() => undefined);
    expect(
      screen.getByRole<HTMLInputElement>("checkbox", { name: "3-hole-punch compatible" }).checked,
    ).toBe(true);
    expect(save.mock.calls.map((call) => call[1].three_hole_punch)).toEqual([true, true]);
    expect(screen.queryByText(STEP_SAVE_UNANSWERED)).toBeNull();
  });
});

describe("preview", () => {
  const createObjectURL = vi.fn<(blob: Blob) => string>();
  const revokeObjectURL = vi.fn<(url: string) => void>();

  beforeEach(() => {
    let count = 0;
    createObjectURL.mockReset().mockImplementation(() => `blob:preview-${String((count += 1))}`);
    revokeObjectURL.mockReset();
    URL.createObjectURL = createObjectURL;
    URL.revokeObjectURL = revokeObjectURL;
  });

  it("sends the chosen version, template, palette and print options, and shows a typed PDF", async () => {
    const answer = deferred<Blob>();
    const previewPacket = vi.spyOn(ApiClient, "previewPacket").mockReturnValue(answer.promise);
    const { unmount } = render(
      <ReviewExportScreen project={project()} onProjectUpdate={vi.fn()} onBack={vi.fn()} />,
    );
    await during(() => undefined);
    await press("Create Preview");
    expect(previewPacket.mock.lastCall?.[1]).toEqual({
      packet_version_id: "v-cm",
      theme_id: "teacher_friendly",
      packet_template_id: "modern_professional",
      filename_template: null,
      export_mode: "single_pdf",
      three_hole_punch: false,
      three_hole_punch_mode: "two_sided",
    });
    // Preview and export exclude each other.
    expect(button("Creating preview...")).toHaveProperty("disabled", true);
    expect(button("Export PDF...")).toHaveProperty("disabled", true);

    await during(() => {
      answer.resolve(new Blob(["%PDF-1.7"]));
    });
    const shown = createObjectURL.mock.lastCall?.[0] as Blob;
    expect(shown.type).toBe("application/pdf");
    expect(screen.getByTitle("Packet PDF preview").getAttribute("src")).toBe("blob:preview-1");
    expect(button("Create Preview")).toHaveProperty("disabled", false);

    // Closing the screen cancels a preview in flight and releases the one shown.
    previewPacket.mockReturnValue(new Promise(() => undefined));
    fireEvent.change(screen.getByRole("combobox", { name: "Packet version" }), {
      target: { value: "" },
    });
    await press("Create Preview");
    expect(previewPacket.mock.lastCall?.[1]?.packet_version_id).toBeNull();
    expect(revokeObjectURL).toHaveBeenCalledWith("blob:preview-1");
    const signal = previewPacket.mock.lastCall?.[2] as AbortSignal;
    unmount();
    expect(signal.aborted).toBe(true);
  });

  it("cancels the request in flight for a newer one and shows only the newest PDF", async () => {
    const answers = [deferred<Blob>(), deferred<Blob>()];
    const signals: AbortSignal[] = [];
    vi.spyOn(ApiClient, "previewPacket").mockImplementation((_id, _options, signal) => {
      signals.push(signal as AbortSignal);
      return answers[signals.length - 1]?.promise as Promise<Blob>;
    });
    const onError = vi.fn();
    const { result, unmount } = renderHook(() => usePacketPreview("p1", onError));

    act(() => {
      result.current.createPreview({});
      result.current.createPreview({});
    });
    expect(signals[0]?.aborted).toBe(true);
    expect(signals[1]?.aborted).toBe(false);

    // The superseded answer arrives anyway: nothing shown, and previewing goes on.
    await during(() => {
      answers[0]?.resolve(new Blob(["old"], { type: "application/pdf" }));
    });
    expect(createObjectURL).not.toHaveBeenCalled();
    expect(result.current.previewing).toBe(true);

    await during(() => {
      answers[1]?.resolve(new Blob(["new"], { type: "application/pdf" }));
    });
    expect(result.current).toMatchObject({ url: "blob:preview-1", previewing: false });
    expect(onError).not.toHaveBeenCalledWith(expect.stringMatching(/./));
    unmount();
    expect(revokeObjectURL).toHaveBeenCalledWith("blob:preview-1");
  });

  it("shows the backend's sentence, or its own", async () => {
    vi.spyOn(ApiClient, "previewPacket")
      .mockRejectedValueOnce(new Error("Complete all packet sections before exporting."))
      .mockRejectedValueOnce("not an error");
    await openScreen();
    await press("Create Preview");
    screen.getByText("Complete all packet sections before exporting.");
    await press("Create Preview");
    screen.getByText("The PDF preview could not be created.");
  });
});

describe("export", () => {
  it("asks where to save first and sends nothing when the dialog is cancelled", async () => {
    const exportPacket = vi.spyOn(ApiClient, "exportPacket");
    const calls = installDesktop({ select_save_file: () => null });
    const { onComplete } = await openScreen();
    await press("Export PDF...");
    expect(calls).toEqual([
      {
        command: "select_save_file",
        args: {
          suggestedFilename: "Ana López Case Manager.pdf",
          extension: "pdf",
          initialDirectory: null,
        },
      },
    ]);
    expect(exportPacket).not.toHaveBeenCalled();
    expect(onComplete).not.toHaveBeenCalled();
    expect(screen.queryByRole("alert")).toBeNull();
    expect(button("Export PDF...")).toHaveProperty("disabled", false);
  });

  it("exports, copies to the chosen place and offers the copy; ZIP mode names all versions", async () => {
    vi.spyOn(ApiClient, "saveExportSettings").mockResolvedValue(project());
    const exportPacket = vi.spyOn(ApiClient, "exportPacket").mockResolvedValue(exported);
    const calls = installDesktop({ select_save_file: () => "/home/me/Ana.zip" });
    const detail = project();
    detail.export_settings.last_export_location = "/home/me/exports";
    const { onComplete } = await openScreen(detail);

    await during(() => {
      fireEvent.change(screen.getByRole("combobox", { name: "Export mode" }), {
        target: { value: "zip_archive" },
      });
    });
    await press("Export ZIP...");
    expect(calls[0]?.args).toEqual({
      suggestedFilename: "Ana López All Packet Versions.zip",
      extension: "zip",
      initialDirectory: "/home/me/exports",
    });
    expect(exportPacket).toHaveBeenCalledWith("p1", {
      packet_version_id: null,
      theme_id: "teacher_friendly",
      packet_template_id: "modern_professional",
      filename_template: null,
      export_mode: "zip_archive",
      three_hole_punch: false,
      three_hole_punch_mode: "two_sided",
    });
    expect(calls[1]).toEqual({
      command: "copy_export_to",
      args: { sourcePath: exported.absolute_path, destinationPath: "/home/me/Ana.zip" },
    });
    expect(onComplete).toHaveBeenCalledTimes(1);
    screen.getByText("/home/me/Ana.zip");
    const download = screen.getByRole("link", { name: "Download" });
    expect(download.getAttribute("href")).toBe(ApiClient.downloadUrl(exported));
    expect(download.getAttribute("download")).toBe(exported.filename);

    await press("Open ZIP");
    expect(calls[2]).toEqual({ command: "open_path", args: { path: "/home/me/Ana.zip" } });
    const consoleError = vi.spyOn(console, "error").mockImplementation(() => undefined);
    installDesktop({ open_path: () => commandFailure("The exported file does not exist.") });
    await press("Open ZIP");
    screen.getByText(/The PDF was generated, but the desktop app could not open it automatically/);
    expect(screen.queryByText("The exported file does not exist.")).toBeNull();
    expect(consoleError).toHaveBeenCalledWith(
      "Desktop command open_path failed:",
      "The exported file does not exist.",
    );
  });

  it("says each export once in a new element, even to the same place, and leaves the focus on a control", async () => {
    vi.spyOn(ApiClient, "exportPacket").mockResolvedValue(exported);
    let chosen: string | null = "/home/me/Ana.pdf";
    installDesktop({ select_save_file: () => chosen });
    await openScreen();
    const status = () => screen.getByText(/^Exported to /).parentElement as HTMLElement;

    button("Export PDF...").focus();
    await press("Export PDF...");
    const first = screen.getByText("Exported to /home/me/Ana.pdf");
    expect(status().getAttribute("role")).toBe("status");
    expect(document.activeElement).toBe(button("Open PDF"));

    button("Export PDF...").focus();
    await press("Export PDF...");
    expect(status().textContent).toBe("Exported to /home/me/Ana.pdf");
    expect(status().firstElementChild).not.toBe(first);

    // A cancelled dialog says nothing new; the focus goes back to the export button.
    const second = status().firstElementChild;
    chosen = null;
    button("Export PDF...").focus();
    await press("Export PDF...");
    expect(status().firstElementChild).toBe(second);
    expect(document.activeElement).toBe(button("Export PDF..."));
  });

  it("shows no latest export when the copy fails, with the screen's sentence, and the backend's line when the export fails", async () => {
    const exportPacket = vi.spyOn(ApiClient, "exportPacket").mockResolvedValueOnce(exported);
    const consoleError = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const diskFull = "Could not save the exported packet: disk full";
    installDesktop({
      select_save_file: () => "/home/me/Ana.pdf",
      copy_export_to: () => commandFailure(diskFull),
    });
    const { onComplete } = await openScreen();
    await press("Export PDF...");
    screen.getByText("The packet could not be exported.");
    expect(screen.queryByText(diskFull)).toBeNull();
    expect(consoleError).toHaveBeenCalledExactlyOnceWith(
      "Desktop command copy_export_to failed:",
      diskFull,
    );
    expect(screen.queryByText("Latest export")).toBeNull();
    expect(onComplete).not.toHaveBeenCalled();

    exportPacket.mockRejectedValueOnce(
      new ApiError("Complete all packet sections before exporting.", 409),
    );
    await press("Export PDF...");
    screen.getByText("Complete all packet sections before exporting.");
    expect(screen.queryByText("The packet could not be exported.")).toBeNull();
  });
});

describe("backup", () => {
  const backup = {
    filename: "ana-backup-20261214-100000.json",
    relative_path: "backups/p1/ana-backup-20261214-100000.json",
    absolute_path: "/data/backups/p1/ana-backup-20261214-100000.json",
    created_at: "2026-12-14T10:00:00Z",
    size_bytes: 1536,
  };

  it("shows the saved copy, and nothing after a cancelled dialog", async () => {
    vi.spyOn(ApiClient, "backupProject").mockResolvedValue(backup);
    let chosen: string | null = null;
    const calls = installDesktop({ select_save_file: () => chosen });
    await openScreen();
    await press("Create Backup");
    expect(calls.map((call) => call.command)).toEqual(["select_save_file"]);
    expect(screen.queryByText("Latest backup")).toBeNull();
    expect(screen.queryByRole("alert")).toBeNull();

    chosen = "/home/me/ana.json";
    await press("Create Backup");
    expect(calls.at(-1)).toEqual({
      command: "copy_export_to",
      args: { sourcePath: backup.absolute_path, destinationPath: "/home/me/ana.json" },
    });
    screen.getByText("Latest backup");
    screen.getByText("1.5 KB");
    screen.getByText("/home/me/ana.json");
  });

  it.each<[string, Record<string, () => unknown>]>([
    ["the save dialog", { select_save_file: () => commandFailure("No display.") }],
    [
      "the copy",
      {
        select_save_file: () => "/home/me/ana.json",
        copy_export_to: () => commandFailure("No display."),
      },
    ],
  ])("shows the screen's sentence when %s fails", async (_case, answers) => {
    vi.spyOn(ApiClient, "backupProject").mockResolvedValue(backup);
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    installDesktop(answers);
    await openScreen();
    await press("Create Backup");
    screen.getByText("The backup could not be created.");
    expect(screen.queryByText("No display.")).toBeNull();
    expect(screen.queryByText("Latest backup")).toBeNull();
  });
});
