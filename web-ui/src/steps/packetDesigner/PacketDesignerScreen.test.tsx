import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  ApiClient,
  ApiError,
  type AppSettings,
  type DataSheetResponse,
  type GoalResponse,
  type PacketVersionConfig,
  type ProjectDetail,
} from "../../api";
import { DEFAULT_APP_SETTINGS } from "../../catalogue";
import { TerminologyProvider } from "../../terminology/TerminologyProvider";
import { completeProjectDetail } from "../../test/completeProjectFixture";
import { PacketDesignerScreen } from "./PacketDesignerScreen";

const AUTOSAVE_DELAY_MS = 850;

function stubBackend(settings: AppSettings | Error = DEFAULT_APP_SETTINGS, saveFailure?: Error) {
  vi.spyOn(ApiClient, "readSettings").mockImplementation(() =>
    settings instanceof Error ? Promise.reject(settings) : Promise.resolve(settings),
  );
  return vi
    .spyOn(ApiClient, "savePacketBuilder")
    .mockImplementation((_id, packetVersions: PacketVersionConfig[]) =>
      saveFailure
        ? Promise.reject(saveFailure)
        : Promise.resolve(completeProjectDetail({ packet_builder: packetVersions })),
    );
}

function screenFor(project: ProjectDetail, onComplete = vi.fn()) {
  return (
    <TerminologyProvider preference="ese">
      <PacketDesignerScreen
        project={project}
        onProjectUpdate={vi.fn()}
        onBack={vi.fn()}
        onComplete={onComplete}
      />
    </TerminologyProvider>
  );
}

async function settle(ms = AUTOSAVE_DELAY_MS) {
  await act(() => vi.advanceTimersByTimeAsync(ms));
}

function row(title: string): HTMLElement {
  const handle = screen.getByRole("button", { name: `Drag ${title}` });
  const item = handle.closest("li");
  if (!item) throw new Error(`no row for ${title}`);
  return item;
}

function rowTitles(): string[] {
  return within(screen.getByRole("list", { name: "Packet pages" }))
    .getAllByRole("checkbox")
    .map((box) => box.closest("li")?.querySelector("label")?.textContent ?? "");
}

function previewTitles(): string[] {
  return within(screen.getByRole("region", { name: "Packet preview" }))
    .getAllByRole("article")
    .map((card) => card.getAttribute("aria-label") ?? "");
}

function sentPages(save: ReturnType<typeof stubBackend>, versionId: string): string[] {
  const plan = save.mock.calls.at(-1)?.[1].find((entry) => entry.packet_version_id === versionId);
  expect(plan?.pages.map((page) => page.position)).toEqual(
    plan?.pages.map((_page, index) => index),
  );
  return plan?.pages.map((page) => page.id) ?? [];
}

// The element the window reports under the pointer; jsdom lays nothing out.
let underPointer: Element | null = null;

beforeEach(() => {
  vi.useFakeTimers();
  underPointer = null;
  document.elementFromPoint = () => underPointer;
});

afterEach(() => {
  vi.useRealTimers();
});

type Step = ["Up" | "Down", string] | ["drag", string, string[]];
const OUTSIDE = "outside";
const VERSION_LIST = "version list";

// Without accommodations or a behavior plan, pages 2 to 4 are hidden between At-a-Glance and Goal Summary.
// Each case ends with what the polite status says: Up and Down name the page's new place.
const reorderings: [string, Step[], string[] | null, string][] = [
  [
    "Down past hidden pages",
    [["Down", "At-a-Glance"]],
    [
      "cover",
      "accommodations",
      "accommodations_signature",
      "behavior",
      "goal_summary",
      "at_a_glance",
      "services",
      "data_collection",
      "observations",
    ],
    "At-a-Glance moved to place 3 of 6",
  ],
  [
    "Up past hidden pages",
    [["Up", "Goal Summary"]],
    [
      "cover",
      "goal_summary",
      "at_a_glance",
      "accommodations",
      "accommodations_signature",
      "behavior",
      "services",
      "data_collection",
      "observations",
    ],
    "Goal Summary moved to place 2 of 6",
  ],
  [
    "a drag over another row",
    [["drag", "Cover Page", ["Service Areas"]]],
    [
      "at_a_glance",
      "accommodations",
      "accommodations_signature",
      "behavior",
      "goal_summary",
      "services",
      "cover",
      "data_collection",
      "observations",
    ],
    "",
  ],
  [
    "a drag over several rows in turn",
    [["drag", "Cover Page", ["At-a-Glance", "Goal Summary"]]],
    [
      "at_a_glance",
      "accommodations",
      "accommodations_signature",
      "behavior",
      "goal_summary",
      "cover",
      "services",
      "data_collection",
      "observations",
    ],
    "",
  ],
  ["a drag over itself, the version list and outside", [["drag", "Service Areas", []]], null, ""],
];

function moveStatus(): HTMLElement {
  const controls = screen.getByRole("heading", { level: 2, name: "Packet controls" });
  return within(controls.closest("section") as HTMLElement).getByRole("status");
}

describe("PacketDesignerScreen", () => {
  it.each(reorderings)("reorders by %s", async (_case, steps, expected, said) => {
    const save = stubBackend();
    render(screenFor(completeProjectDetail()));
    await settle(0);
    for (const step of steps) {
      if (step[0] === "drag") {
        const [, title, over] = step;
        fireEvent.pointerDown(screen.getByRole("button", { name: `Drag ${title}` }));
        expect(document.body.style.userSelect).toBe("none");
        const targets = over.length > 0 ? over : ["Service Areas", VERSION_LIST, OUTSIDE];
        for (const target of targets) {
          underPointer =
            target === OUTSIDE
              ? document.body
              : target === VERSION_LIST
                ? screen.getByLabelText("Packet version")
                : row(target).querySelector("label");
          fireEvent.pointerMove(window);
        }
        fireEvent.pointerUp(window);
        expect(document.body.style.userSelect).toBe("");
      } else {
        const [button, title] = step;
        fireEvent.click(
          within(row(title)).getByRole("button", { name: `Move ${title} ${button.toLowerCase()}` }),
        );
      }
    }
    expect(moveStatus().textContent).toBe(said);
    await settle();
    if (expected === null) {
      expect(save).not.toHaveBeenCalled();
    } else {
      expect(sentPages(save, "version-cm")).toEqual(expected);
      // The other version's plan goes along unchanged.
      expect(sentPages(save, "version-sub")[0]).toBe("cover");
    }
  });

  it("says each move in a new element, forgets it with the version, and keeps the handles out of Tab", async () => {
    stubBackend();
    render(screenFor(completeProjectDetail()));
    await settle(0);
    const handle = screen.getByRole("button", { name: "Drag Cover Page" });
    expect([handle.tabIndex, handle.title, handle.textContent]).toEqual([
      -1,
      "Hold and drag to reorder",
      "⠿Drag",
    ]);
    const moves = within(row("Cover Page")).getAllByRole("button", { name: /^Move Cover Page/ });
    expect(moves.map((button) => button.tabIndex)).toEqual([0, 0]);

    fireEvent.click(
      within(row("Cover Page")).getByRole("button", { name: "Move Cover Page down" }),
    );
    const first = moveStatus().firstElementChild;
    expect(first?.textContent).toBe("Cover Page moved to place 2 of 6");
    fireEvent.click(within(row("Cover Page")).getByRole("button", { name: "Move Cover Page up" }));
    fireEvent.click(
      within(row("Cover Page")).getByRole("button", { name: "Move Cover Page down" }),
    );
    // The same words again, in an element of their own, so that the window reports them.
    expect(moveStatus().textContent).toBe("Cover Page moved to place 2 of 6");
    expect(moveStatus().firstElementChild).not.toBe(first);

    fireEvent.change(screen.getByLabelText("Packet version"), {
      target: { value: "version-sub" },
    });
    expect(moveStatus().textContent).toBe("");
  });

  it("brings a hidden page back in its old place with its old tick", async () => {
    stubBackend({ ...DEFAULT_APP_SETTINGS, accommodations_signature_page_enabled: true });
    const start = completeProjectDetail();
    start.packet_builder[0]?.pages.forEach((page) => {
      if (page.id === "accommodations") page.enabled = false;
    });
    const view = render(screenFor(start));
    await settle(0);
    expect(rowTitles()).toEqual([
      "1. Cover Page",
      "2. At-a-Glance",
      "3. Goal Summary",
      "4. Service Areas",
      "5. Data Collection",
      "6. Observations & Notes",
    ]);
    expect(
      within(row("Cover Page")).getByRole<HTMLButtonElement>("button", {
        name: "Move Cover Page up",
      }).disabled,
    ).toBe(true);
    expect(
      within(row("Observations & Notes")).getByRole<HTMLButtonElement>("button", {
        name: "Move Observations & Notes down",
      }).disabled,
    ).toBe(true);

    view.rerender(
      screenFor({
        ...start,
        accommodations: [
          {
            id: "acc-1",
            content_area: "Math",
            custom_content_area: "",
            text: "Extra time",
            text_html: "",
            position: 0,
          },
        ],
      }),
    );
    expect(rowTitles().slice(2, 4)).toEqual([
      "3. Accommodations/Modifications",
      "4. Accommodations Signature Page",
    ]);
    expect(
      within(row("Accommodations/Modifications")).getByRole<HTMLInputElement>("checkbox").checked,
    ).toBe(false);
    expect(previewTitles()).toContain("Accommodations Signature Page");
    expect(previewTitles()).not.toContain("Accommodations/Modifications");
  });

  it("saves ticks per version and shows the contacts under the goals when services are left out", async () => {
    const save = stubBackend(new Error("settings are unreachable"));
    render(screenFor(completeProjectDetail()));
    await settle(0);
    const goalSummary = () => screen.getByRole("article", { name: "Goal Summary" });
    expect(within(goalSummary()).queryByText("Team Contacts")).toBeNull();

    fireEvent.change(screen.getByLabelText("Packet version"), { target: { value: "version-sub" } });
    fireEvent.click(within(row("Service Areas")).getByRole("checkbox"));
    expect(previewTitles()).not.toContain("Service Areas");
    expect(within(goalSummary()).getByText("Team Contacts")).toBeDefined();
    await settle();

    const plans = save.mock.calls.at(-1)?.[1] ?? [];
    const servicesTick = (versionId: string) =>
      plans
        .find((plan) => plan.packet_version_id === versionId)
        ?.pages.find((page) => page.id === "services")?.enabled;
    expect([servicesTick("version-cm"), servicesTick("version-sub")]).toEqual([true, false]);

    fireEvent.change(screen.getByLabelText("Packet version"), { target: { value: "version-cm" } });
    expect(previewTitles()).toContain("Service Areas");
    expect(screen.getByText("All changes saved")).toBeDefined();
  });

  it("previews the included pages in plan order from the saved project", async () => {
    stubBackend();
    const goal = (id: string, title: string): GoalResponse => ({
      id,
      title,
      statement: `${title} statement`,
      data_sheet_summary: "Solves problems",
      collection_schedule: "Weekly",
      service_area_id: "area-math",
      mastery_criteria: "",
      progress_monitoring_method: "Weekly",
      instructional_notes: "",
      position: 0,
    });
    const sheet: DataSheetResponse = {
      id: "sheet-1",
      title: "Probe",
      sheet_type: "trial_count",
      goal_ids: ["goal-1", "goal-2", "goal-gone"],
      collection_schedule: "Weekly",
      blank_instance_count: 3,
      columns: [
        { id: "date", title: "Date", column_type: "date", position: 0, width_percent: null },
        { id: "done", title: "Done", column_type: "checkbox", position: 1, width_percent: null },
      ],
      notes: "",
      template_name: "",
      is_template: false,
      is_observation_form: false,
      position: 0,
    };
    const project = completeProjectDetail({
      goals: [goal("goal-1", "Fractions"), goal("goal-2", "Decimals")],
      data_sheets: [sheet],
      observation_checklist: [],
      service_areas: [
        ["area-math", "Math", "Special Education"],
        ["area-reading", "Reading", "Regular Education"],
        ["area-speech", "Speech", ""],
      ].map(([id = "", name = "", setting = ""], position) => ({
        id,
        name,
        setting,
        minutes_per_week: 60,
        notes: "",
        position,
      })),
    });
    const pages = project.packet_builder[0]?.pages ?? [];
    pages.push({
      id: "custom_1",
      title: "",
      page_type: "custom_text",
      enabled: true,
      position: pages.length,
      body_text: "Line one\nLine two",
      body_html: "<p>Line one</p><p>Line two</p>",
    });
    render(screenFor(project));
    await settle(0);

    expect(previewTitles()).toEqual([
      "Cover Page",
      "At-a-Glance",
      "Goal Summary",
      "Service Areas",
      "Data Collection - Fractions",
      "Data Collection - Decimals",
      "Observations & Notes",
      "Custom Page",
    ]);
    const cover = screen.getByRole("article", { name: "Cover Page" });
    expect(within(cover).getByText("Exceptional Student Education Service Packet")).toBeDefined();
    // The setting as the packet prints it under the terminology.
    const services = screen.getByRole("article", { name: "Service Areas" });
    expect(
      within(services)
        .getAllByRole("row")
        .slice(1)
        .map((line) => line.lastElementChild?.textContent),
    ).toEqual(["Exceptional Student Education", "Regular Education", "Not entered"]);
    const fractions = screen.getByRole("article", { name: "Data Collection - Fractions" });
    expect(
      within(fractions).getAllByText("Collection Schedule: Weekly - Table 1 of 3"),
    ).toHaveLength(2);
    expect(
      within(fractions).getAllByRole("checkbox", { name: "Blank checkbox cell" }),
    ).toHaveLength(10);
    const observations = screen.getByRole("article", { name: "Observations & Notes" });
    expect(
      within(observations).getByText("Things Staff Need To Tell The Case Manager"),
    ).toBeDefined();
    expect(
      within(observations).getByRole("checkbox", { name: "Other observations" }),
    ).toBeDefined();
    expect(screen.getByRole("article", { name: "Custom Page" }).textContent).toContain(
      "Line one\nLine two",
    );

    fireEvent.click(
      within(row("Cover Page")).getByRole("button", { name: "Move Cover Page down" }),
    );
    expect(previewTitles().slice(0, 2)).toEqual(["At-a-Glance", "Cover Page"]);
  });

  it("shows why a save failed and stays until the save succeeds", async () => {
    stubBackend(DEFAULT_APP_SETTINGS, new ApiError("", 500));
    const onComplete = vi.fn();
    render(screenFor(completeProjectDetail(), onComplete));
    await settle(0);
    fireEvent.click(within(row("Cover Page")).getByRole("checkbox"));
    fireEvent.click(screen.getByRole("button", { name: "Continue to Review" }));
    await settle(0);
    expect(onComplete).not.toHaveBeenCalled();
    expect(screen.getByRole("alert").textContent).toBe("Packet builder could not be saved.");
    expect(screen.getByText("Save failed")).toBeDefined();
  });
});
