import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  ApiClient,
  ApiError,
  type BackupResponse,
  type BulkProjectActionResponse,
  type ProjectDetail,
  type ProjectSummary,
} from "../api";
import { DEFAULT_APP_SETTINGS, DEFAULT_DUPLICATE_OPTIONS } from "../catalogue";
import { ConfirmationProvider } from "../components/ConfirmationProvider";
import { DashboardScreen } from "./DashboardScreen";
import { PROJECT_LOAD_DEBOUNCE_MS } from "./useCaseload";
import { stubLibraryLists } from "../test/backendStubs";
import { pressControl } from "../test/pressControl";

function project(id: string, overrides: Partial<ProjectSummary> = {}): ProjectSummary {
  return {
    id,
    name: `Project ${id}`,
    student_name: "",
    school_year: "",
    grade: "",
    updated_at: "2026-01-01T00:00:00Z",
    archived: false,
    case_manager: "",
    service_areas: [],
    theme_id: "teacher_friendly",
    missing_data_sheets: false,
    current_step: "goals",
    ...overrides,
  };
}

const copyDetail = { id: "copy", student: {} } as unknown as ProjectDetail;

function stubLists(projects: ProjectSummary[] = []) {
  const list = vi.spyOn(ApiClient, "listProjects").mockResolvedValue(projects);
  stubLibraryLists();
  vi.spyOn(ApiClient, "readSettings").mockRejectedValue(new Error("offline"));
  return list;
}

async function advance(ms: number) {
  await act(() => vi.advanceTimersByTimeAsync(ms));
}

async function openDashboard(projects: ProjectSummary[] = []) {
  const list = stubLists(projects);
  const onOpen = vi.fn();
  render(<DashboardScreen notice="" onOpen={onOpen} />, { wrapper: ConfirmationProvider });
  await advance(PROJECT_LOAD_DEBOUNCE_MS);
  return { list, onOpen };
}

function card(name: string) {
  return within(screen.getByRole("article", { name }));
}

async function showArchived() {
  fireEvent.click(screen.getByRole("button", { name: "Archived" }));
  await advance(PROJECT_LOAD_DEBOUNCE_MS);
}

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
  delete window.webkit;
});

describe("project list", () => {
  it("sends one request 220 ms after the last of three quick keys", async () => {
    const { list } = await openDashboard();
    expect(list).toHaveBeenCalledTimes(1);
    const search = screen.getByRole("searchbox", { name: "Search projects" });
    for (const text of ["a", "ab", "abc"]) {
      fireEvent.change(search, { target: { value: text } });
      await advance(50);
    }
    await advance(PROJECT_LOAD_DEBOUNCE_MS - 51);
    expect(list).toHaveBeenCalledTimes(1);
    list.mockReturnValue(new Promise(() => undefined));
    await advance(1);
    expect(list).toHaveBeenCalledTimes(2);
    expect(list).toHaveBeenLastCalledWith({
      archived: false,
      search: "abc",
      grade: "",
      school_year: "",
      case_manager: "",
      service_area: "",
      theme_id: "",
      missing_data_sheets: false,
    });
    expect(screen.getByText("Loading projects...")).toBeDefined();
  });

  it.each([
    ["the Archived view", { archived: true }, "No archived projects", false],
    ["a search", { search: "zz" }, "No matching projects", false],
    ["only a grade filter", { grade: "4" }, "Your studio is ready", true],
  ])("titles the empty state for %s", async (_case, filters, title, canCreate) => {
    await openDashboard();
    if ("archived" in filters) await showArchived();
    if ("search" in filters) {
      fireEvent.change(screen.getByRole("searchbox"), { target: { value: filters.search } });
    }
    if ("grade" in filters) {
      fireEvent.change(screen.getByRole("textbox", { name: "Filter by grade" }), {
        target: { value: filters.grade },
      });
    }
    await advance(PROJECT_LOAD_DEBOUNCE_MS);
    expect(screen.getByRole("heading", { name: title })).toBeDefined();
    expect(screen.queryByRole("button", { name: "Create first project" }) !== null).toBe(canCreate);
  });

  it("shows a failed first load above the empty state", async () => {
    stubLists();
    vi.spyOn(ApiClient, "listProjects").mockRejectedValue(new TypeError(""));
    render(<DashboardScreen notice="" onOpen={vi.fn()} />, { wrapper: ConfirmationProvider });
    await advance(PROJECT_LOAD_DEBOUNCE_MS);
    expect(screen.getByRole("alert").textContent).toBe("Projects could not be loaded.");
    expect(screen.getByRole("heading", { name: "Your studio is ready" })).toBeDefined();
  });

  it("offers Restore and Delete in the Archived view, once its list has arrived", async () => {
    const { list } = await openDashboard([project("1")]);
    list.mockResolvedValue([project("2", { archived: true })]);
    fireEvent.click(screen.getByRole("button", { name: "Archived" }));
    // Until the archived list arrives, the active card keeps its own actions.
    expect(card("Project 1").queryByRole("button", { name: "Delete Project 1" })).toBeNull();
    await advance(PROJECT_LOAD_DEBOUNCE_MS);
    const archived = card("Project 2");
    expect(archived.getByRole("button", { name: "Restore Project 2" })).toBeDefined();
    expect(archived.getByRole("button", { name: "Delete Project 2" })).toBeDefined();
    expect(archived.queryByRole("button", { name: "Duplicate Project 2" })).toBeNull();
    fireEvent.click(archived.getByRole("checkbox", { name: "Select Project 2" }));
    expect(screen.getByRole("button", { name: "Restore Selected" })).toBeDefined();
  });
});

describe("project actions", () => {
  // Every card has the same buttons: each name ends with the card's project, and each button
  // still shows its own word.
  it.each([
    ["Continue", "goals", false],
    ["Start setup", "student_setup", false],
    ["Duplicate", "goals", false],
    ["Rename", "goals", false],
    ["Archive", "goals", false],
    ["Restore", "goals", true],
    ["Delete", "goals", true],
  ] as const)("names a card's %s button after its project", async (shown, step, archived) => {
    const named = { name: "Ava Chen 2026-27", current_step: step, archived };
    const { list } = await openDashboard([project("1", named), project("2")]);
    if (archived) {
      list.mockResolvedValue([project("1", named), project("2", { archived })]);
      await showArchived();
    }
    const button = screen.getByRole("button", { name: `${shown} Ava Chen 2026-27` });
    expect(button.textContent).toBe(shown);
    expect(
      card("Ava Chen 2026-27").getByRole("button", { name: `${shown} Ava Chen 2026-27` }),
    ).toBe(button);
  });

  it("opens a new project and a copy made by the wizard with its nine choices", async () => {
    const { onOpen } = await openDashboard([project("1")]);
    vi.spyOn(ApiClient, "createProject").mockResolvedValue(copyDetail);
    const duplicate = vi.spyOn(ApiClient, "duplicateProject").mockResolvedValue(copyDetail);
    fireEvent.click(screen.getByRole("button", { name: "New project" }));
    await advance(0);
    expect(onOpen).toHaveBeenLastCalledWith(copyDetail);

    fireEvent.click(card("Project 1").getByRole("button", { name: "Duplicate Project 1" }));
    expect(screen.getByText("Choose what carries forward from Project 1.")).toBeDefined();
    fireEvent.click(screen.getByRole("checkbox", { name: "Data Sheets" }));
    fireEvent.click(screen.getByRole("button", { name: "Create Copy" }));
    await advance(0);
    expect(duplicate).toHaveBeenCalledWith("1", {
      ...DEFAULT_DUPLICATE_OPTIONS,
      data_sheets: true,
    });
    expect(onOpen).toHaveBeenLastCalledWith(copyDetail);
  });

  // The wizard is no dialog: it opens below the cards, so the focus goes into it and back.
  it("puts the focus on the wizard's first choice, and back on the card's Duplicate on Cancel", async () => {
    await openDashboard([project("1"), project("2")]);
    const duplicate = card("Project 2").getByRole("button", { name: "Duplicate Project 2" });
    pressControl(duplicate);
    expect(document.activeElement).toBe(
      screen.getByRole("checkbox", { name: "Student Information" }),
    );
    pressControl(screen.getByRole("button", { name: "Cancel" }));
    expect(screen.queryByText("Choose what carries forward from Project 2.")).toBeNull();
    expect(document.activeElement).toBe(duplicate);
  });

  it("asks before a card's permanent delete and does nothing on Cancel", async () => {
    const { list } = await openDashboard([project("1", { archived: true })]);
    list.mockResolvedValue([project("1", { archived: true })]);
    await showArchived();
    const remove = vi.spyOn(ApiClient, "deleteProject").mockResolvedValue(undefined);
    fireEvent.click(card("Project 1").getByRole("button", { name: "Delete Project 1" }));
    const question = screen.getByRole("dialog", {
      name: 'Permanently delete "Project 1"? This cannot be undone.',
    });
    fireEvent.click(within(question).getByRole("button", { name: "Cancel" }));
    await advance(0);
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(remove).not.toHaveBeenCalled();
  });

  it("archives the selection when Delete Selected is confirmed in the Active view", async () => {
    const { list } = await openDashboard([project("1"), project("2")]);
    const bulk = vi
      .spyOn(ApiClient, "bulkAction")
      .mockResolvedValue({ duplicated_projects: [] } as unknown as BulkProjectActionResponse);
    fireEvent.click(screen.getByRole("checkbox", { name: "Select Project 2" }));
    fireEvent.click(screen.getByRole("checkbox", { name: "Select Project 1" }));
    expect(screen.getByText("2 selected")).toBeDefined();
    fireEvent.click(screen.getByRole("button", { name: "Delete Selected" }));
    const question = screen.getByRole("dialog", { name: "Archive 2 selected project(s)?" });
    fireEvent.click(within(question).getByRole("button", { name: "OK" }));
    await advance(0);
    expect(bulk).toHaveBeenCalledWith({
      project_ids: ["2", "1"],
      action: "archive",
      project_name: null,
      duplicate_options: DEFAULT_DUPLICATE_OPTIONS,
    });
    expect(list).toHaveBeenCalledTimes(2);
    expect(screen.queryByText("2 selected")).toBeNull();
  });

  it("opens the first copy of a bulk duplicate", async () => {
    const { onOpen } = await openDashboard([project("1"), project("2"), project("3")]);
    const copies = [copyDetail, { ...copyDetail, id: "copy2" }];
    vi.spyOn(ApiClient, "bulkAction").mockResolvedValue({
      duplicated_projects: copies,
    } as unknown as BulkProjectActionResponse);
    for (const id of ["1", "2", "3"]) {
      fireEvent.click(screen.getByRole("checkbox", { name: `Select Project ${id}` }));
    }
    fireEvent.click(screen.getByRole("button", { name: "Duplicate Selected" }));
    await advance(0);
    expect(onOpen).toHaveBeenCalledWith(copyDetail);
  });

  it("renames through the card: that project alone, its name in the field, which has the focus", async () => {
    await openDashboard([project("1"), project("2")]);
    fireEvent.click(screen.getByRole("checkbox", { name: "Select Project 1" }));
    fireEvent.click(card("Project 2").getByRole("button", { name: "Rename Project 2" }));
    expect(screen.getByText("1 selected")).toBeDefined();
    const field = screen.getByRole<HTMLInputElement>("textbox", { name: "Project rename" });
    expect(field.value).toBe("Project 2");
    expect(document.activeElement).toBe(field);
    const bar = within(screen.getByRole("region", { name: "Selected projects" }));
    const rename = bar.getByRole<HTMLButtonElement>("button", { name: "Rename" });
    expect(rename.disabled).toBe(false);
    fireEvent.change(field, { target: { value: "  " } });
    expect(rename.disabled).toBe(true);
  });
});

describe("backup files", () => {
  it("stops an import at the first refused file and shows the backend's reason", async () => {
    const { list } = await openDashboard();
    const importProject = vi
      .spyOn(ApiClient, "importProject")
      .mockResolvedValueOnce(copyDetail)
      .mockRejectedValueOnce(new ApiError("Import file is not valid JSON.", 400));
    fireEvent.click(screen.getByRole("button", { name: "Import / Export Projects" }));
    const files = ["a.json", "b.json", "c.json"].map((name) => new File([`{"${name}":1}`], name));
    fireEvent.change(screen.getByLabelText("Choose project JSON files"), { target: { files } });
    for (let step = 0; step < 10; step += 1) await advance(1);
    expect(importProject.mock.calls.map((call) => call[0])).toEqual(["a.json", "b.json"]);
    expect(importProject).toHaveBeenNthCalledWith(1, "a.json", '{"a.json":1}');
    expect(screen.getByRole("alert").textContent).toBe("Import file is not valid JSON.");
    expect(screen.queryByText(/^Imported/)).toBeNull();
    expect(list).toHaveBeenCalledTimes(1);
  });

  it("counts only the backups whose save dialog was answered", async () => {
    const answers = ["/home/teacher/first.json", null];
    const postMessage = vi.fn((message: { command: string }) =>
      Promise.resolve(message.command === "select_save_file" ? answers.shift() : null),
    );
    window.webkit = { messageHandlers: { vellora: { postMessage } } };
    await openDashboard([project("1"), project("2")]);
    vi.spyOn(ApiClient, "backupProject").mockImplementation((id) =>
      Promise.resolve({
        filename: `${id}.json`,
        absolute_path: `/data/backups/${id}/${id}.json`,
      } as BackupResponse),
    );
    fireEvent.click(screen.getByRole("checkbox", { name: "Select Project 1" }));
    fireEvent.click(screen.getByRole("checkbox", { name: "Select Project 2" }));
    fireEvent.click(screen.getByRole("button", { name: "Export Selected JSON" }));
    await advance(0);
    expect(screen.getByText("Saved 1 project JSON backup.")).toBeDefined();
    expect(postMessage.mock.calls.map((call) => call[0].command)).toEqual([
      "select_save_file",
      "copy_export_to",
      "select_save_file",
    ]);
  });

  it.each([
    ["the save dialog", "select_save_file"],
    ["the copy", "copy_export_to"],
  ])(
    "shows its own sentence when %s fails, the desktop's in the console",
    async (_case, failing) => {
      const sentence = "Could not save the exported packet: No space left on device";
      const consoleError = vi.spyOn(console, "error").mockImplementation(() => undefined);
      window.webkit = {
        messageHandlers: {
          vellora: {
            postMessage: ({ command }: { command: string }) =>
              command === failing
                ? Promise.reject(new Error(sentence))
                : Promise.resolve("/home/me/1.json"),
          },
        },
      };
      await openDashboard([project("1")]);
      vi.spyOn(ApiClient, "backupProject").mockResolvedValue({
        filename: "1.json",
        absolute_path: "/data/backups/1/1.json",
      } as BackupResponse);
      fireEvent.click(screen.getByRole("checkbox", { name: "Select Project 1" }));
      fireEvent.click(screen.getByRole("button", { name: "Export Selected JSON" }));
      await advance(0);
      expect(screen.getByRole("alert").textContent).toBe(
        "Project JSON export could not be completed.",
      );
      expect(screen.queryByText("Saved 0 project JSON backups.")).toBeNull();
      expect(consoleError).toHaveBeenCalledExactlyOnceWith(
        `Desktop command ${failing} failed:`,
        sentence,
      );
    },
  );
});

describe("the import dialog's Save Settings", () => {
  it("saves the loaded settings, and is offered only once they have loaded", async () => {
    const loaded = { ...DEFAULT_APP_SETTINGS, default_school_year: "2026-2027" };
    const save = vi.spyOn(ApiClient, "saveSettings").mockResolvedValue(loaded);
    await openDashboard();
    fireEvent.click(screen.getByRole("button", { name: "Import / Export Projects" }));
    const saveButton = () =>
      screen.getByRole<HTMLButtonElement>("button", { name: "Save Settings" });
    expect(saveButton().disabled).toBe(true);
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    cleanup();

    stubLists();
    vi.spyOn(ApiClient, "readSettings").mockResolvedValue(loaded);
    render(<DashboardScreen notice="" onOpen={vi.fn()} />, { wrapper: ConfirmationProvider });
    await advance(PROJECT_LOAD_DEBOUNCE_MS);
    fireEvent.click(screen.getByRole("button", { name: "Import / Export Projects" }));
    fireEvent.click(saveButton());
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(save).toHaveBeenCalledWith(loaded);
  });
});
