import type {
  AtAGlanceSectionDraft,
  DataSheetDraft,
  GoalDraft,
  StepValidation,
  StudentSetupDraft,
  ValidationIssue,
} from "../api";

// The backend's white space (ASCII only): with String.trim a no-break space alone would show an
// issue here that the backend's step gate, which decides, does not see.
const ASCII_WHITE_SPACE_ONLY = /^[ \t\n\v\f\r]*$/;

function isBlank(text: string | null | undefined): boolean {
  return text == null || ASCII_WHITE_SPACE_ONLY.test(text);
}

function result(issues: ValidationIssue[]): StepValidation {
  return { is_complete: issues.length === 0, issues };
}

export function validateStudentSetup(draft: StudentSetupDraft): StepValidation {
  const issues: ValidationIssue[] = [];
  if (isBlank(draft.student.name))
    issues.push({ field: "student.name", message: "Enter the student's name." });
  if (isBlank(draft.student.grade))
    issues.push({ field: "student.grade", message: "Enter the student's grade." });
  if (!draft.student.iep_end_date) {
    issues.push({ field: "student.iep_end_date", message: "Enter the IEP end date." });
  }
  if (!draft.service_areas.some((area) => !isBlank(area.name))) {
    issues.push({ field: "service_areas", message: "Add at least one named service area." });
  }
  return result(issues);
}

type CheckedGoalField =
  "title" | "statement" | "data_sheet_summary" | "collection_schedule" | "service_area_id";

const GOAL_FIELD_MESSAGES: readonly [CheckedGoalField, string][] = [
  ["title", "Enter a goal title."],
  ["statement", "Enter the complete goal statement."],
  ["data_sheet_summary", "Enter a concise summary for future data sheets."],
  ["collection_schedule", "Enter a collection schedule."],
  ["service_area_id", "Assign the goal to a service area."],
];

export function validateGoals(goals: readonly GoalDraft[]): StepValidation {
  const issues: ValidationIssue[] = [];
  if (goals.length === 0) issues.push({ field: "goals", message: "Add at least one annual goal." });
  goals.forEach((goal, index) => {
    for (const [field, message] of GOAL_FIELD_MESSAGES) {
      if (isBlank(goal[field])) issues.push({ field: `goals.${index}.${field}`, message });
    }
  });
  return result(issues);
}

export function validateDataSheets(sheets: readonly DataSheetDraft[]): StepValidation {
  const issues: ValidationIssue[] = [];
  if (sheets.length === 0) {
    issues.push({
      field: "data_sheets",
      message: "Add at least one data sheet for progress monitoring.",
    });
  }
  sheets.forEach((sheet, i) => {
    const path = `data_sheets.${i}`;
    if (sheet.is_observation_form && isBlank(sheet.title)) {
      issues.push({ field: `${path}.title`, message: "Enter a data sheet title." });
    }
    if (!sheet.sheet_type) {
      issues.push({ field: `${path}.sheet_type`, message: "Choose a data collection type." });
    }
    if (sheet.blank_instance_count < 1) {
      issues.push({
        field: `${path}.blank_instance_count`,
        message: "Enter at least one blank table instance for the packet.",
      });
    }
    if (!sheet.is_observation_form && sheet.goal_ids.length === 0) {
      issues.push({ field: `${path}.goal_ids`, message: "Attach at least one goal." });
    }
    if (sheet.columns.length === 0) {
      issues.push({ field: `${path}.columns`, message: "Add at least one table column." });
    }
    sheet.columns.forEach((column, j) => {
      if (isBlank(column.title)) {
        issues.push({
          field: `${path}.columns.${j}.title`,
          message: "Enter a title for every table column.",
        });
      }
    });
  });
  return result(issues);
}

export function validateAtAGlance(sections: readonly AtAGlanceSectionDraft[]): StepValidation {
  if (sections.some((section) => section.enabled && !isBlank(section.content))) return result([]);
  return result([
    { field: "at_a_glance", message: "Add at least one instructional summary before continuing." },
  ]);
}
