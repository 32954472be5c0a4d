import { describe, expect, it } from "vitest";
import type { StudentDraft, StudentSetupDraft } from "../../api";
import {
  automaticInitials,
  INITIALS_FIELD_CODE_POINTS,
  suggestedSchoolYear,
  typedInitials,
  withStudentField,
} from "./automaticFields";
import initialsAgreement from "../../../../contract/initialsAgreement.json";
import { EMPTY_STUDENT } from "./studentSetupDraft";

function draft(
  student: Partial<StudentDraft> = {},
  rest: Partial<StudentSetupDraft> = {},
): StudentSetupDraft {
  return {
    project_name: "",
    school_year: "",
    student: { ...EMPTY_STUDENT, ...student },
    service_areas: [],
    audiences: [],
    accommodations: [],
    accommodations_parent_strengths_enabled: false,
    accommodations_parent_strengths: "",
    behavior_plan: "",
    behavior_plan_sections: [],
    related_service_providers: [],
    ...rest,
  };
}

type Edit = [keyof StudentDraft, string | null];

function typed(start: StudentSetupDraft, edits: Edit[]): StudentSetupDraft {
  return edits.reduce((current, [field, value]) => withStudentField(current, field, value), start);
}

function keystrokes(field: keyof StudentDraft, text: string): Edit[] {
  return Array.from(text, (_, end) => [field, text.slice(0, end + 1)] as Edit);
}

describe("automatic student fields", () => {
  it.each<[string, StudentSetupDraft, Edit[], Partial<Record<string, string | null>>]>([
    [
      "initials and project name follow every keystroke of a two-word name",
      draft(),
      keystrokes("name", "Zoë O'Brien"),
      { initials: "ZO", project_name: "Zoë O'Brien" },
    ],
    [
      "the project name adds the school year after a hyphen",
      draft({}, { school_year: "2026-2027" }),
      keystrokes("name", "Ana López"),
      { initials: "AL", project_name: "Ana López - 2026-2027" },
    ],
    [
      "hand-written initials and project name stop following",
      draft({ name: "Ana", initials: "XY" }, { project_name: "My packet" }),
      [["name", "Ana Ruiz"]],
      { initials: "XY", project_name: "My packet" },
    ],
    [
      "an IEP end date in spring suggests the school year it ends",
      draft({ name: "Ana" }, { project_name: "Ana" }),
      [["iep_end_date", "2027-03-15"]],
      { school_year: "2026-2027", project_name: "Ana - 2026-2027" },
    ],
    [
      "a date from July on begins the next school year",
      draft(),
      [["iep_end_date", "2026-07-01"]],
      { school_year: "2026-2027" },
    ],
    [
      "clearing the date clears a suggested school year and the name follows",
      draft({ name: "Ana" }, { project_name: "Ana" }),
      [
        ["iep_end_date", "2027-03-15"],
        ["iep_end_date", null],
      ],
      { school_year: "", project_name: "Ana" },
    ],
    [
      "a typed school year stays when the date changes",
      draft({ iep_end_date: "2027-03-15" }, { school_year: "2030-2031" }),
      [["iep_end_date", "2028-01-10"]],
      { school_year: "2030-2031" },
    ],
    [
      "the case manager's name joins the trimmed non-empty parts",
      draft(),
      [
        ["case_manager_first_name", "  Lee "],
        ["case_manager_last_name", ""],
      ],
      { case_manager: "Lee" },
    ],
    [
      "both case-manager names give the full name",
      draft(),
      [
        ["case_manager_first_name", "Lee"],
        ["case_manager_last_name", " Park"],
      ],
      { case_manager: "Lee Park" },
    ],
  ])("%s", (_case, start, edits, expected) => {
    const result = typed(start, edits);
    const seen: Record<string, unknown> = {
      ...result.student,
      school_year: result.school_year,
      project_name: result.project_name,
    };
    for (const [key, value] of Object.entries(expected)) expect(seen[key], key).toBe(value);
  });

  it("follows the project name through the space between two words", () => {
    let current = draft();
    for (const [field, value] of keystrokes("name", "Zoë O")) {
      current = withStudentField(current, field, value);
      expect(current.project_name).toBe((value ?? "").trim());
    }
    current = { ...current, project_name: "Zoë's packet" };
    expect(withStudentField(current, "name", "Zoë OB").project_name).toBe("Zoë's packet");
  });

  it.each([
    ["2027-03-15", "2026-2027"],
    ["2026-07-01", "2026-2027"],
    ["2026-06-30", "2025-2026"],
    ["2026-12-31", "2026-2027"],
    ["", ""],
    [null, ""],
  ])("suggests for %s the school year %s", (date, year) => {
    expect(suggestedSchoolYear(date)).toBe(year);
  });

  // The table that the backend's derived initials are tested on too.
  it("counts the initials field's limit as the backend does", () => {
    expect(INITIALS_FIELD_CODE_POINTS).toBe(initialsAgreement.fieldLimit);
  });

  it.each(initialsAgreement.typed)("typed initials: $name", ({ typed, kept, leftOut }) => {
    expect(typedInitials(typed)).toEqual({ initials: kept, leftOut });
    expect(withStudentField(draft(), "initials", typed).student.initials).toBe(kept);
  });

  it.each(initialsAgreement.cases)("automatic initials: $name", ({ input, initials }) => {
    expect(automaticInitials(input)).toBe(initials);
    expect(Array.from(initials).length).toBeLessThanOrEqual(INITIALS_FIELD_CODE_POINTS);
    expect(withStudentField(draft(), "name", input).student.initials).toBe(initials);
  });
});
