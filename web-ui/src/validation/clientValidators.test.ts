import { describe, expect, it } from "vitest";
import type { DataSheetDraft, GoalDraft, StudentSetupDraft } from "../api";
import {
  validateAtAGlance,
  validateDataSheets,
  validateGoals,
  validateStudentSetup,
} from "./clientValidators";

function fields(validation: { issues: { field: string }[] }) {
  return validation.issues.map((issue) => issue.field);
}

function setup(student: Partial<StudentSetupDraft["student"]>, areaNames: string[]) {
  return {
    student: { name: "Ava", grade: "4", iep_end_date: "2027-05-01", ...student },
    service_areas: areaNames.map((name) => ({ name })),
  } as unknown as StudentSetupDraft;
}

const emptyGoal = {
  id: null,
  title: "",
  statement: " ",
  data_sheet_summary: "",
  collection_schedule: "",
  service_area_id: null,
} as unknown as GoalDraft;

function sheet(overrides: Partial<DataSheetDraft>): DataSheetDraft {
  return {
    title: "Probe",
    sheet_type: "trial_count",
    blank_instance_count: 1,
    goal_ids: ["g1"],
    columns: [{ id: "c", title: "Date", column_type: "date", position: 0, width_percent: null }],
    is_observation_form: false,
    ...overrides,
  } as DataSheetDraft;
}

describe("validateStudentSetup", () => {
  it.each([
    ["a complete draft", setup({}, ["Reading"]), []],
    [
      "blank name and grade, no date, only unnamed areas",
      setup({ name: "  ", grade: "", iep_end_date: null }, [" "]),
      ["student.name", "student.grade", "student.iep_end_date", "service_areas"],
    ],
    ["an empty date text", setup({ iep_end_date: "" }, ["Math"]), ["student.iep_end_date"]],
  ])("%s", (_case, draft, expected) => {
    const validation = validateStudentSetup(draft);
    expect(fields(validation)).toEqual(expected);
    expect(validation.is_complete).toBe(expected.length === 0);
  });

  it("words its messages for the screen", () => {
    expect(
      validateStudentSetup(setup({ name: "" }, [])).issues.map((issue) => issue.message),
    ).toEqual(["Enter the student's name.", "Add at least one named service area."]);
  });
});

describe("validateGoals", () => {
  it("reports an empty list alone", () => {
    expect(validateGoals([]).issues).toEqual([
      { field: "goals", message: "Add at least one annual goal." },
    ]);
  });

  it("reports every empty field of a goal in the table's order", () => {
    expect(validateGoals([{ ...emptyGoal, title: "Read" }, emptyGoal]).issues).toEqual([
      { field: "goals.0.statement", message: "Enter the complete goal statement." },
      {
        field: "goals.0.data_sheet_summary",
        message: "Enter a concise summary for future data sheets.",
      },
      { field: "goals.0.collection_schedule", message: "Enter a collection schedule." },
      { field: "goals.0.service_area_id", message: "Assign the goal to a service area." },
      { field: "goals.1.title", message: "Enter a goal title." },
      { field: "goals.1.statement", message: "Enter the complete goal statement." },
      {
        field: "goals.1.data_sheet_summary",
        message: "Enter a concise summary for future data sheets.",
      },
      { field: "goals.1.collection_schedule", message: "Enter a collection schedule." },
      { field: "goals.1.service_area_id", message: "Assign the goal to a service area." },
    ]);
  });
});

describe("validateDataSheets", () => {
  it.each([
    ["an empty list", [], ["data_sheets"]],
    ["a complete sheet", [sheet({})], []],
    [
      "an untitled observation form without goals or type",
      [sheet({ is_observation_form: true, title: " ", goal_ids: [], sheet_type: null })],
      ["data_sheets.0.title", "data_sheets.0.sheet_type"],
    ],
    [
      "a sheet without goals, instances or columns",
      [sheet({}), sheet({ goal_ids: [], blank_instance_count: 0, columns: [] })],
      ["data_sheets.1.blank_instance_count", "data_sheets.1.goal_ids", "data_sheets.1.columns"],
    ],
    [
      "two untitled columns",
      [
        sheet({
          columns: [
            { id: "a", title: "", column_type: "text", position: 0, width_percent: null },
            { id: "b", title: "Score", column_type: "text", position: 1, width_percent: null },
            { id: "c", title: " ", column_type: "text", position: 2, width_percent: null },
          ],
        }),
      ],
      ["data_sheets.0.columns.0.title", "data_sheets.0.columns.2.title"],
    ],
  ])("%s", (_case, sheets, expected) => {
    expect(fields(validateDataSheets(sheets))).toEqual(expected);
  });
});

describe("validateAtAGlance", () => {
  function section(enabled: boolean, content: string) {
    return { id: "s", title: "Summary", enabled, content, position: 0 };
  }

  it.each([
    ["an enabled section with content", [section(false, ""), section(true, "Reads well")], true],
    [
      "content only in a disabled section",
      [section(false, "Reads well"), section(true, " ")],
      false,
    ],
    ["no sections", [], false],
  ])("%s", (_case, sections, complete) => {
    const validation = validateAtAGlance(sections);
    expect(validation.is_complete).toBe(complete);
    expect(validation.issues).toEqual(
      complete
        ? []
        : [
            {
              field: "at_a_glance",
              message: "Add at least one instructional summary before continuing.",
            },
          ],
    );
  });
});
