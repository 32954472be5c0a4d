import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  ApiClient,
  ApiError,
  type AppSettings,
  type DataSheetColumnDraft,
  type DataSheetDraft,
  type DataSheetResponse,
  type ProjectDetail,
} from "../../api";
import { DEFAULT_APP_SETTINGS, DEFAULT_DATA_SHEET_COLUMNS } from "../../catalogue";
import { pressControl } from "../../test/pressControl";
import { projectDetail, storedDataSheet, storedGoal } from "../../test/projectFixture";
import { DataSheetsScreen } from "./DataSheetsScreen";

const DELAY_MS = 850;
const FLUENCY = storedGoal("g1", { title: "Fluency", data_sheet_summary: "90 WPM" });
const FRACTIONS = storedGoal("g2", { title: "Fractions", position: 1 });
const PROBE_COLUMNS = [
  { id: "c-date", title: "Date", column_type: "date" as const, position: 0, width_percent: 12 },
  {
    id: "c-done",
    title: "Done",
    column_type: "checkbox" as const,
    position: 1,
    width_percent: null,
  },
];
const PROBE = storedDataSheet("template_probe", {
  title: "Probe title",
  template_name: "Skill Probe",
  sheet_type: "frequency",
  columns: PROBE_COLUMNS,
  notes: "One row per probe.",
  is_template: true,
});
const SETTINGS: AppSettings = { ...DEFAULT_APP_SETTINGS, data_sheet_templates: [PROBE] };

async function advance(ms: number) {
  await act(() => vi.advanceTimersByTimeAsync(ms));
}

function open(project: ProjectDetail, settings: AppSettings | null = SETTINGS) {
  const readSettings = vi.spyOn(ApiClient, "readSettings");
  if (settings) readSettings.mockResolvedValue(settings);
  else readSettings.mockRejectedValue(new Error("offline"));
  const saveDataSheets = vi.spyOn(ApiClient, "saveDataSheets").mockImplementation((_id, sheets) =>
    Promise.resolve({
      ...project,
      data_sheets: sheets.map((sheet, index) => ({ ...sheet, id: sheet.id ?? `saved-${index}` })),
    }),
  );
  const props = { onProjectUpdate: vi.fn(), onBack: vi.fn(), onComplete: vi.fn() };
  render(<DataSheetsScreen project={project} {...props} />);
  return { saveDataSheets, readSettings, ...props };
}

function sentSheets(save: { mock: { calls: unknown[][] } }, call = -1) {
  return save.mock.calls.at(call)?.[1] as DataSheetDraft[];
}

function click(name: string) {
  fireEvent.click(screen.getAllByRole("button", { name })[0] as HTMLElement);
}

const field = (label: string) => screen.getByLabelText<HTMLInputElement>(new RegExp(`^${label}`));

function choose(label: string, optionText: string) {
  const select = field(label) as unknown as HTMLSelectElement;
  const option = within(select).getByRole<HTMLOptionElement>("option", { name: optionText });
  fireEvent.change(select, { target: { value: option.value } });
}

function shownOption(label: string) {
  const select = field(label) as unknown as HTMLSelectElement;
  return select.selectedOptions[0]?.textContent;
}

function card(title: string) {
  const heading = screen.getByRole("heading", { level: 2, name: title });
  return within(heading.closest("section") as HTMLElement);
}

// The first button in a place that shows the word; its name also says which sheet or column it
// acts on.
function clickShown(place: HTMLElement, shown: string) {
  fireEvent.click(within(place).getAllByText(shown, { selector: "button" })[0] as HTMLElement);
}

function editor() {
  return screen.getAllByRole("heading", { level: 2 })[1]?.closest("section") as HTMLElement;
}

function listEntries() {
  return card("Data sheet list")
    .queryAllByRole("button", { pressed: undefined })
    .filter((button) => button.hasAttribute("aria-pressed"))
    .map((button) => button.textContent);
}

const withGoals = (fields: Partial<ProjectDetail> = {}) =>
  projectDetail({ goals: [FLUENCY, FRACTIONS], ...fields });

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

describe("DataSheetsScreen draft", () => {
  it("lists progress sheets only and sends the observation forms back after them without goals", async () => {
    const form = storedDataSheet("form-1", {
      title: "Observation",
      is_observation_form: true,
      goal_ids: ["g1"],
      position: 0,
    });
    const sheet = storedDataSheet("sheet-1", {
      goal_ids: ["g1"],
      columns: [...DEFAULT_DATA_SHEET_COLUMNS],
      position: 1,
    });
    const { saveDataSheets } = open(withGoals({ data_sheets: [form, sheet] }));
    expect(listEntries()).toEqual(["Sheet 1Fluency1 goal"]);
    click("Save Draft");
    await advance(0);
    expect(sentSheets(saveDataSheets)).toEqual([sheet, { ...form, goal_ids: [] }]);
  });

  it("opens a project of only observation forms with an empty list and editor, and sends the forms unchanged", async () => {
    const form = storedDataSheet("form-1", { title: "Observation", is_observation_form: true });
    const { saveDataSheets } = open(withGoals({ data_sheets: [form] }));
    await advance(0);
    expect(screen.getByText("No data sheets created.")).toBeDefined();
    expect(
      card("Data sheet editor").getByText("Select a sheet or add a new one to begin."),
    ).toBeDefined();
    click("Save Draft");
    await advance(0);
    expect(sentSheets(saveDataSheets)).toEqual([form]);
  });

  it.each([
    ["the header's Add Data Sheet", "Add Data Sheet", 0],
    ["the empty editor's Add Data Sheet", "Add Data Sheet", 1],
    ["Add the first data sheet", "Add the first data sheet", 0],
  ])("puts the focus into the new sheet's first field after %s", (_case, name, which) => {
    open(withGoals());
    fireEvent.click(screen.getAllByRole("button", { name })[which] as HTMLElement);
    expect(document.activeElement).toBe(field("Choose Template"));
  });

  it("builds a new sheet from the first template and the first goal", async () => {
    const { saveDataSheets } = open(withGoals());
    await advance(0);
    click("Add the first data sheet");
    expect(listEntries()).toEqual(["Sheet 1Fluency1 goal"]);
    expect(shownOption("Choose Template")).toBe("Skill Probe");
    expect(shownOption("Goal")).toBe("Fluency");
    await advance(DELAY_MS);
    expect(sentSheets(saveDataSheets)).toEqual([
      {
        id: null,
        title: "Fluency",
        sheet_type: "frequency",
        goal_ids: ["g1"],
        collection_schedule: "",
        blank_instance_count: 1,
        columns: PROBE_COLUMNS,
        notes: "One row per probe.",
        template_name: "Skill Probe",
        is_template: false,
        is_observation_form: false,
        position: 0,
      },
    ]);
  });

  it("gives a new sheet the default columns and type without settings, and no goal on a project without goals", async () => {
    const { saveDataSheets } = open(projectDetail(), null);
    await advance(0);
    click("Add Data Sheet");
    expect(listEntries()).toEqual(["Sheet 1Untitled data sheet0 goals"]);
    expect(screen.getByText("Attach at least one goal.")).toBeDefined();
    expect(
      card("Packet table preview").getByText("Attach at least one goal to preview sheet targets."),
    ).toBeDefined();
    await advance(DELAY_MS);
    expect(sentSheets(saveDataSheets)[0]).toMatchObject({
      title: "",
      sheet_type: "trial_count",
      goal_ids: [],
      columns: DEFAULT_DATA_SHEET_COLUMNS,
      template_name: "",
    });
  });
});

describe("DataSheetsScreen editing", () => {
  const oneSheet = (fields: Partial<DataSheetResponse> = {}) =>
    withGoals({
      data_sheets: [
        storedDataSheet("sheet-1", {
          title: "Own title",
          goal_ids: ["g2"],
          blank_instance_count: 2,
          columns: [...DEFAULT_DATA_SHEET_COLUMNS],
          ...fields,
        }),
      ],
    });

  it("applies a template's table settings with new column ids and keeps the goals, title and count", async () => {
    const { saveDataSheets } = open(oneSheet());
    await advance(0);
    expect(shownOption("Choose Template")).toBe("Choose template");
    choose("Choose Template", "Skill Probe");
    expect(shownOption("Choose Template")).toBe("Skill Probe");
    await advance(DELAY_MS);
    const sent = sentSheets(saveDataSheets)[0];
    expect(sent).toMatchObject({
      title: "Own title",
      goal_ids: ["g2"],
      blank_instance_count: 2,
      sheet_type: "frequency",
      template_name: "Skill Probe",
      notes: "One row per probe.",
    });
    expect(sent?.columns.map((column) => column.title)).toEqual(["Date", "Done"]);
    expect(sent?.columns.every((column) => /^column-[0-9a-f-]{36}$/.test(column.id))).toBe(true);
  });

  it.each([
    ["a goal", "Fluency", ["g1"], "Fluency"],
    ["no goal", "Choose a goal", [], "Own title"],
  ])("attaches %s and sets the title as the goal's", async (_case, option, goalIds, title) => {
    const { saveDataSheets } = open(oneSheet());
    choose("Goal", option);
    await advance(DELAY_MS);
    expect(sentSheets(saveDataSheets)[0]).toMatchObject({ goal_ids: goalIds, title });
  });

  it("shows every goal of a sheet holding several until one is chosen", () => {
    open(oneSheet({ goal_ids: ["g1", "g2"] }));
    const attach = card("Attach goal");
    expect(attach.getByText("90 WPM")).toBeDefined();
    expect(attach.getByText("No data-sheet summary entered.")).toBeDefined();
    expect(listEntries()).toEqual(["Sheet 1Fluency2 goals"]);
  });

  it.each([
    ["0", 1],
    ["", 1],
    ["7", 7],
    ["150", 150],
  ])("stores %j typed as the number of tables as %d", async (typed, stored) => {
    const { saveDataSheets } = open(oneSheet());
    fireEvent.change(field("# of Tables in Packet"), { target: { value: typed } });
    await advance(DELAY_MS);
    expect(sentSheets(saveDataSheets)[0]?.blank_instance_count).toBe(stored);
  });

  it("shows the backend's field error when it refuses a count above 100", async () => {
    const { saveDataSheets } = open(oneSheet());
    saveDataSheets.mockRejectedValueOnce(
      new ApiError(
        "data_sheets.0.blank_instance_count: Input should be less than or equal to 100",
        422,
      ),
    );
    fireEvent.change(field("# of Tables in Packet"), { target: { value: "150" } });
    await advance(DELAY_MS);
    expect(screen.getByRole("alert").textContent).toBe(
      "data_sheets.0.blank_instance_count: Input should be less than or equal to 100",
    );
    expect(screen.getByText("Save failed")).toBeDefined();
  });

  it("previews one blank table per copy with the goals' summaries, the notes and checkbox cells", () => {
    open(
      oneSheet({ goal_ids: ["g1"], notes: "Use a timer.\nRecord errors.", columns: PROBE_COLUMNS }),
    );
    const preview = card("Packet table preview");
    expect(preview.getAllByRole("region").map((panel) => panel.getAttribute("aria-label"))).toEqual(
      ["Blank table 1 of 2", "Blank table 2 of 2"],
    );
    expect(preview.getAllByText("Fluency")).toHaveLength(2);
    expect(
      preview.getAllByText("Use a timer. Record errors.", {
        normalizer: (text) => text.replace(/\s+/g, " "),
      }),
    ).toHaveLength(2);
    expect(preview.getAllByRole("checkbox", { name: "Blank checkbox cell" })).toHaveLength(8);
    expect(preview.getAllByRole("columnheader")[0]?.getAttribute("style")).toContain("width: 12%");
  });

  it("shows a custom width as Custom until a listed width is chosen", async () => {
    const { saveDataSheets } = open(
      oneSheet({
        columns: [
          { id: "c1", title: "Score", column_type: "number", position: 0, width_percent: 25 },
        ],
      }),
    );
    expect(shownOption("Width of column Score")).toBe("Custom");
    choose("Width of column Score", "Narrow");
    expect(shownOption("Width of column Score")).toBe("Narrow");
    expect(
      within(field("Width of column Score") as unknown as HTMLElement).queryByRole("option", {
        name: "Custom",
      }),
    ).toBeNull();
    await advance(DELAY_MS);
    expect(sentSheets(saveDataSheets)[0]?.columns[0]?.width_percent).toBe(12);
  });

  it.each([
    ["Move right on the first", 0, "Move right", ["Trial", "Date", "Result", "Notes"]],
    ["Move left on the last", 3, "Move left", ["Date", "Trial", "Notes", "Result"]],
    ["Delete of the second", 1, "Delete", ["Date", "Result", "Notes"]],
  ])("%s column renumbers the columns", async (_case, index, action, titles) => {
    const { saveDataSheets } = open(oneSheet());
    clickShown(card("Table columns").getAllByRole("listitem")[index] as HTMLElement, action);
    await advance(DELAY_MS);
    const columns = sentSheets(saveDataSheets)[0]?.columns ?? [];
    expect(columns.map((column) => column.title)).toEqual(titles);
    expect(columns.map((column) => column.position)).toEqual(
      titles.map((_title, position) => position),
    );
  });

  it("adds an untitled text column and asks for its title; deleting every column asks for one", async () => {
    const { saveDataSheets } = open(oneSheet({ goal_ids: ["g1"] }));
    fireEvent.click(card("Table columns").getByRole("button", { name: "Add Column" }));
    expect(screen.getByText("Enter a title for every table column.")).toBeDefined();
    await advance(DELAY_MS);
    expect(sentSheets(saveDataSheets)[0]?.columns[4]).toMatchObject({
      title: "",
      column_type: "text",
      position: 4,
      width_percent: null,
    });
    for (let left = 5; left > 0; left -= 1) {
      clickShown(card("Table columns").getAllByRole("listitem")[0] as HTMLElement, "Delete");
    }
    expect(screen.getByText("Add at least one table column.")).toBeDefined();
    const table = card("Packet table preview").getAllByRole("table")[0] as HTMLElement;
    expect(within(table).queryAllByRole("cell")).toHaveLength(0);
    expect(within(table).queryAllByRole("columnheader")).toHaveLength(0);
  });
  // Every column and the sheet carry the same controls: each name says which one it acts on,
  // while the control still shows its own word.
  it.each([
    ["combobox", "Type", "Type of column Trial"],
    ["combobox", "Width", "Width of column Trial"],
    ["button", "Move left", "Move left, column Trial"],
    ["button", "Move right", "Move right, column Trial"],
    ["button", "Delete", "Delete column Trial"],
    ["combobox", "Width", "Width of column 5"],
    ["button", "Up", "Move data sheet Fractions up"],
    ["button", "Down", "Move data sheet Fractions down"],
    ["button", "Duplicate", "Duplicate data sheet Fractions"],
    ["button", "Delete", "Delete data sheet Fractions"],
  ] as const)("shows the %s %s named %s", (role, shown, name) => {
    const untitled: DataSheetColumnDraft = {
      id: "c5",
      title: " ",
      column_type: "text",
      position: 4,
      width_percent: null,
    };
    open(oneSheet({ columns: [...DEFAULT_DATA_SHEET_COLUMNS, untitled] }));
    const control = screen.getByRole(role, { name });
    const label = control instanceof HTMLSelectElement ? control.labels[0] : control;
    expect(label?.textContent).toBe(shown);
  });

  it("puts the focus into a new column's title", () => {
    open(oneSheet());
    fireEvent.click(card("Table columns").getByRole("button", { name: "Add Column" }));
    expect(document.activeElement).toBe(screen.getByLabelText(/^Column 5 title/));
  });

  // The pressed button goes disabled or leaves with its column: the focus lands on a control
  // still there, never on the page.
  it.each([
    ["Move right to the last place", 3, "Move right, column Middle", "Move left, column Middle"],
    ["Move left to the first place", 3, "Move left, column Middle", "Move right, column Middle"],
    ["Move right in the middle", 3, "Move right, column First", "Move right, column First"],
    ["Delete of the middle", 3, "Delete column Middle", "Delete column Last"],
    ["Delete of the last", 3, "Delete column Last", "Delete column Middle"],
    ["Delete of the only column", 1, "Delete column First", "Add Column"],
  ])("after %s the focus is on %s", (_case, count, pressed, focused) => {
    const columns = ["First", "Middle", "Last"]
      .slice(0, count)
      .map((title, position): DataSheetColumnDraft => ({
        id: `c-${title}`,
        title,
        column_type: "text",
        position,
        width_percent: null,
      }));
    open(oneSheet({ columns }));
    pressControl(screen.getByRole("button", { name: pressed }));
    expect(document.activeElement).toBe(
      card("Table columns").getByRole("button", { name: focused }),
    );
  });
});

describe("DataSheetsScreen list moves and saving", () => {
  const twoSheets = () =>
    withGoals({
      data_sheets: [
        storedDataSheet("s1", {
          title: "First",
          columns: [...DEFAULT_DATA_SHEET_COLUMNS],
          position: 0,
        }),
        storedDataSheet("s2", {
          title: "Second",
          goal_ids: ["g2"],
          columns: [...DEFAULT_DATA_SHEET_COLUMNS],
          position: 1,
        }),
      ],
    });

  it.each([
    ["Down on the first", 0, "Down", ["s2", "s1"], "Data Sheet 2"],
    ["Delete of the last", 1, "Delete", ["s1"], "Data Sheet 1"],
    ["Duplicate of the second", 1, "Duplicate", ["s1", "s2", null], "Data Sheet 3"],
  ])(
    "%s renumbers the positions and selects as expected",
    async (_case, index, action, ids, shown) => {
      const { saveDataSheets } = open(twoSheets());
      fireEvent.click(card("Data sheet list").getByText(`Sheet ${index + 1}`));
      clickShown(editor(), action);
      expect(screen.getByRole("heading", { level: 2, name: shown })).toBeDefined();
      await advance(DELAY_MS);
      const sent = sentSheets(saveDataSheets, 0);
      expect(sent.map((sheet) => sheet.id)).toEqual(ids);
      expect(sent.map((sheet) => sheet.position)).toEqual(ids.map((_id, position) => position));
    },
  );

  it("duplicates a sheet with its goals and column ids, its title marked as a copy", async () => {
    const { saveDataSheets } = open(twoSheets());
    fireEvent.click(card("Data sheet list").getByText("Sheet 2"));
    clickShown(editor(), "Duplicate");
    await advance(DELAY_MS);
    const [, original, copy] = sentSheets(saveDataSheets, 0);
    expect(copy).toEqual({ ...original, id: null, title: "Second (Copy)", position: 2 });
  });

  it("gives new sheets the ids of the answer's sheets at the same index and saves once more", async () => {
    const { saveDataSheets } = open(withGoals());
    await advance(0);
    click("Add Data Sheet");
    click("Add Data Sheet");
    await advance(DELAY_MS);
    await advance(DELAY_MS);
    expect(saveDataSheets).toHaveBeenCalledTimes(2);
    expect(sentSheets(saveDataSheets).map((sheet) => sheet.id)).toEqual(["saved-0", "saved-1"]);
    await advance(DELAY_MS * 2);
    expect(saveDataSheets).toHaveBeenCalledTimes(2);
  });

  it("falls back to its own sentence for a failure without a message", async () => {
    const { saveDataSheets } = open(twoSheets());
    saveDataSheets.mockRejectedValueOnce(new Error(""));
    click("Save Draft");
    await advance(0);
    expect(screen.getByRole("alert").textContent).toBe("Data sheets could not be saved.");
  });

  it("continues after saving only when the sheets are complete", async () => {
    const { onComplete, saveDataSheets } = open(twoSheets());
    const continueButton = screen.getByRole("button", { name: "Save & Continue" });
    expect(continueButton.hasAttribute("disabled")).toBe(true);
    choose("Goal", "Fluency");
    expect(screen.getByText("Data sheet definitions are ready.")).toBeDefined();
    fireEvent.click(continueButton);
    expect(saveDataSheets).toHaveBeenCalledOnce();
    await advance(0);
    expect(onComplete).toHaveBeenCalledOnce();
  });
});
