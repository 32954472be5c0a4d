import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  ApiClient,
  ApiError,
  BACKEND_NOT_ANSWERING,
  BackendUnreachableError,
  type AppSettings,
  type HealthResponse,
  type ProjectDetail,
  type ProjectSummary,
} from "../api";
import { FIRST_RETRY_DELAY_MS } from "../autosave/saveQueue";
import { DEFAULT_APP_SETTINGS } from "../catalogue";
import { appSettings } from "../settings/appSettingsStore";
import { AppShell } from "./AppShell";
import { stubLibraryLists } from "../test/backendStubs";
import { projectDetail } from "../test/projectFixture";

const SPLASH_MINIMUM_MS = 1_400;
const HIDE_AFTER_SETTINGS_MS = 250;
const PROJECT_LOAD_DELAY_MS = 220;

function settingsWith(preference: AppSettings["terminology_preference"]): AppSettings {
  return { ...DEFAULT_APP_SETTINGS, terminology_preference: preference };
}

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

function stubBackend(
  settings: AppSettings = settingsWith("sped"),
  projects: ProjectSummary[] = [],
) {
  vi.spyOn(ApiClient, "health").mockResolvedValue({} as HealthResponse);
  vi.spyOn(ApiClient, "readSettings").mockResolvedValue(settings);
  vi.spyOn(ApiClient, "listProjects").mockResolvedValue(projects);
  stubLibraryLists();
}

async function advance(ms: number) {
  await act(() => vi.advanceTimersByTimeAsync(ms));
}

async function startUp() {
  render(<AppShell />);
  await advance(SPLASH_MINIMUM_MS);
  await advance(HIDE_AFTER_SETTINGS_MS);
}

function splashMessage() {
  return screen.getByRole("status").querySelector(".tamsel-splash__copy p:last-child")?.textContent;
}

function navButton(label: string) {
  const nav = screen.getByRole("navigation", { name: "Primary navigation" });
  return within(nav).getByRole("button", { name: new RegExp(`^${label}`) });
}

function validation(complete: boolean) {
  return { is_complete: complete, issues: [] };
}

const summary = {
  id: "p1",
  name: "Ava's packet",
  student_name: "Ava",
  school_year: "",
  grade: "",
  archived: false,
  case_manager: "",
  service_areas: [],
  missing_data_sheets: false,
  current_step: "complete",
} as unknown as ProjectSummary;

function detail(incomplete: string[]): ProjectDetail {
  return projectDetail({
    id: "p1",
    name: "Ava's packet",
    student: { name: "Ava" } as ProjectDetail["student"],
    student_setup_validation: validation(!incomplete.includes("student_setup")),
    at_a_glance_validation: validation(!incomplete.includes("at_a_glance")),
    goals_validation: validation(!incomplete.includes("goals")),
    data_sheets_validation: validation(!incomplete.includes("data_sheets")),
  });
}

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
  delete window.webkit;
});

describe("AppShell start-up", () => {
  it("keeps the splash to 1.4 s after a quick answer and hides it 250 ms after the settings", async () => {
    stubBackend();
    vi.spyOn(ApiClient, "health").mockImplementation(
      () =>
        new Promise((resolve) =>
          setTimeout(() => {
            resolve({} as HealthResponse);
          }, 300),
        ),
    );
    const settings = deferred<AppSettings>();
    vi.spyOn(ApiClient, "readSettings").mockReturnValue(settings.promise);
    render(<AppShell />);
    await advance(SPLASH_MINIMUM_MS - 1);
    expect(splashMessage()).toBe("Local packet engine is ready.");
    await advance(1);
    expect(splashMessage()).toBe("Loading studio settings...");
    await act(async () => {
      settings.resolve(settingsWith("sped"));
      await Promise.resolve();
    });
    await advance(HIDE_AFTER_SETTINGS_MS - 1);
    expect(screen.queryByRole("heading", { name: "Welcome back." })).toBeNull();
    await advance(1);
    expect(screen.getByRole("heading", { name: "Welcome back." })).toBeDefined();
  });

  it("lists the last six progress lines, none repeated", async () => {
    stubBackend();
    let attempts = 0;
    vi.spyOn(ApiClient, "health").mockImplementation(() => {
      attempts += 1;
      return attempts <= 24
        ? Promise.reject(new TypeError("Failed to fetch"))
        : Promise.resolve({} as HealthResponse);
    });
    render(<AppShell />);
    await advance(24 * 500);
    await advance(1);
    const lines = within(screen.getByRole("list", { name: "Startup progress" }))
      .getAllByRole("listitem")
      .map((item) => item.textContent);
    expect(lines).toEqual([
      "Backend is still warming up.",
      "Latest health check: Failed to fetch",
      "Still waiting; checking every half second.",
      "Backend responded after 12s.",
      "Loading saved settings, templates, and defaults.",
      "Settings loaded.",
    ]);
  });

  it("names the product by the stored terminology, except on the splash", async () => {
    const postMessage = vi.fn(() => Promise.resolve(null));
    window.webkit = { messageHandlers: { vellora: { postMessage } } };
    stubBackend(settingsWith("ess"));
    render(<AppShell />);
    expect(screen.getByRole("heading", { name: "RiVu Vellora" })).toBeDefined();
    await advance(SPLASH_MINIMUM_MS);
    await advance(HIDE_AFTER_SETTINGS_MS);
    expect(screen.getByText("ESS Vellora")).toBeDefined();
    expect(document.title).toBe("ESS Vellora");
    expect(postMessage).toHaveBeenLastCalledWith({
      command: "set_window_title",
      args: { title: "ESS Vellora" },
    });
  });

  it("shows the settings failure in a toast and asks for terminology once settings arrive", async () => {
    stubBackend();
    vi.spyOn(ApiClient, "readSettings").mockRejectedValue(new ApiError("Disk is full.", 500));
    render(<AppShell />);
    await advance(SPLASH_MINIMUM_MS);
    expect(splashMessage()).toBe("Settings could not be loaded.");
    await advance(899);
    expect(screen.queryByRole("alert")).toBeNull();
    await advance(1);
    expect(screen.getByRole("alert").textContent).toBe("Disk is full.");
    expect(screen.queryByRole("dialog")).toBeNull();
    // Settings stored anywhere reach the shell.
    vi.spyOn(ApiClient, "saveSettings").mockResolvedValue(settingsWith(null));
    await act(() => appSettings.save(settingsWith(null)));
    const dialog = screen.getByRole("dialog", {
      name: "Which abbreviation does the district use?",
    });
    // The toast is gone; only the dialog's own error box may remain.
    expect(screen.queryAllByRole("alert").every((alert) => dialog.contains(alert))).toBe(true);
  });
});

describe("first-run terminology choice", () => {
  it("saves the chosen terminology and renames the product", async () => {
    stubBackend(settingsWith(null));
    const saved = deferred<AppSettings>();
    const save = vi.spyOn(ApiClient, "saveSettings").mockReturnValue(saved.promise);
    await startUp();
    const dialog = screen.getByRole("dialog", {
      name: "Which abbreviation does the district use?",
    });
    const continueButton = within(dialog).getByRole<HTMLButtonElement>("button");
    expect(continueButton.textContent).toBe("Continue");
    expect(continueButton.disabled).toBe(true);
    fireEvent.click(within(dialog).getByRole("radio", { name: /ESE/ }));
    fireEvent.click(continueButton);
    expect(save).toHaveBeenCalledWith(settingsWith("ese"));
    expect(continueButton.textContent).toBe("Saving...");
    expect(continueButton.disabled).toBe(true);
    await act(async () => {
      saved.resolve(settingsWith("ese"));
      await Promise.resolve();
    });
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(document.title).toBe("ESE Vellora");
  });

  it("keeps the dialog open with the error when the choice cannot be saved", async () => {
    stubBackend(settingsWith(null));
    vi.spyOn(ApiClient, "saveSettings").mockRejectedValue(new TypeError(""));
    await startUp();
    const dialog = screen.getByRole("dialog");
    fireEvent.click(within(dialog).getByRole("radio", { name: /ESS/ }));
    await act(async () => {
      fireEvent.click(within(dialog).getByRole("button", { name: "Continue" }));
      await Promise.resolve();
    });
    expect(
      within(dialog).getByText("The terminology preference could not be saved."),
    ).toBeDefined();
    expect(within(dialog).getByRole<HTMLButtonElement>("button").disabled).toBe(false);
  });

  it("shows a choice that got no answer as failed until a retry stores it", async () => {
    stubBackend(settingsWith(null));
    const save = vi
      .spyOn(ApiClient, "saveSettings")
      .mockRejectedValueOnce(new BackendUnreachableError())
      .mockResolvedValueOnce(settingsWith("ess"));
    await startUp();
    const dialog = screen.getByRole("dialog");
    fireEvent.click(within(dialog).getByRole("radio", { name: /ESS/ }));
    fireEvent.click(within(dialog).getByRole("button", { name: "Continue" }));
    await advance(0);
    expect(within(dialog).getByText(BACKEND_NOT_ANSWERING)).toBeDefined();
    await advance(FIRST_RETRY_DELAY_MS);
    expect(save).toHaveBeenLastCalledWith(settingsWith("ess"));
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(document.title).toBe("ESS Vellora");
  });
});

describe("opening projects and the navigation gates", () => {
  async function openListedProject(incomplete: string[]) {
    stubBackend(settingsWith("sped"), [summary]);
    vi.spyOn(ApiClient, "readProject").mockResolvedValue(detail(incomplete));
    await startUp();
    await advance(PROJECT_LOAD_DELAY_MS);
    fireEvent.click(screen.getByRole("button", { name: "Continue Ava's packet" }));
    await advance(0);
  }

  it("enables only the dashboard entry while no project is open", async () => {
    stubBackend();
    await startUp();
    expect(navButton("Dashboard").hasAttribute("disabled")).toBe(false);
    for (const label of ["Student Setup", "Goal Builder", "Review & Export"]) {
      expect(navButton(label).hasAttribute("disabled")).toBe(true);
    }
  });

  it("opens a complete listed project on Review & Export without the gates", async () => {
    await openListedProject(["at_a_glance"]);
    expect(ApiClient.readProject).toHaveBeenCalledWith("p1");
    expect(screen.getByRole("heading", { level: 1, name: "Review & Export - Ava" })).toBeDefined();
    expect(navButton("Review & Export").getAttribute("aria-current")).toBe("page");
  });

  it.each([
    ["Goal Builder", ["at_a_glance"], "At-a-Glance"],
    ["Review & Export", ["data_sheets"], "Data Sheets"],
    ["Data Sheets", ["student_setup", "goals"], "Student Setup"],
    ["Packet Designer", [], "Packet Designer"],
  ])("choosing %s with %j incomplete opens %s", async (target, incomplete, shown) => {
    await openListedProject(incomplete);
    fireEvent.click(navButton(target));
    // A built step screen adds the student's name to its title.
    expect(screen.getByRole("heading", { level: 1, name: new RegExp(`^${shown}`) })).toBeDefined();
  });

  it("shows why a project could not be opened above the dashboard", async () => {
    stubBackend(settingsWith("sped"), [summary]);
    vi.spyOn(ApiClient, "readProject").mockRejectedValue(new ApiError("Project not found.", 404));
    await startUp();
    await advance(PROJECT_LOAD_DELAY_MS);
    fireEvent.click(screen.getByRole("button", { name: "Continue Ava's packet" }));
    await advance(0);
    expect(screen.getByRole("alert").textContent).toBe("Project not found.");
    expect(screen.getByRole("heading", { name: "Welcome back." })).toBeDefined();
  });
});
