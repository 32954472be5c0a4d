import type { DataSheetColumnDraft, DataSheetDraft, GoalResponse, ProjectDetail } from "../../api";
import { DEFAULT_DATA_SHEET_COLUMNS } from "../../catalogue";
import { copyTitle } from "../../lists/listEdits";

const MIN_BLANK_INSTANCES = 1;

/** A sheet as read; older stored sheets may lack the template and form fields. */
type StoredSheet = Omit<DataSheetDraft, "template_name" | "is_template" | "is_observation_form"> &
  Partial<Pick<DataSheetDraft, "template_name" | "is_template" | "is_observation_form">>;

function sheetCopy(sheet: StoredSheet): DataSheetDraft {
  return {
    ...sheet,
    goal_ids: [...sheet.goal_ids],
    columns: sheet.columns.map((column) => ({ ...column })),
    template_name: sheet.template_name ?? "",
    is_template: sheet.is_template ?? false,
    is_observation_form: sheet.is_observation_form ?? false,
  };
}

/** The project's progress sheets (observation forms left out), in the order received. */
export function dataSheetDraftsOf(project: ProjectDetail): DataSheetDraft[] {
  return project.data_sheets.filter((sheet) => !sheet.is_observation_form).map(sheetCopy);
}

// Observation forms belong to another screen; they go back with every save, without goals.
export function observationFormsOf(project: ProjectDetail): DataSheetDraft[] {
  return project.data_sheets
    .filter((sheet) => sheet.is_observation_form)
    .map((sheet) => ({ ...sheetCopy(sheet), goal_ids: [] }));
}

export function newColumn(position: number): DataSheetColumnDraft {
  return {
    id: `column-${crypto.randomUUID()}`,
    title: "",
    column_type: "text",
    position,
    width_percent: null,
  };
}

/** A new sheet from the first template (when any) for the project's first goal (when any). */
export function newDataSheet(
  templates: readonly DataSheetDraft[],
  goals: readonly GoalResponse[],
  position: number,
): DataSheetDraft {
  const template = templates[0];
  const goal = goals[0];
  const columns = template ? template.columns : DEFAULT_DATA_SHEET_COLUMNS;
  return {
    id: null,
    title: goal?.title ?? "",
    sheet_type: template ? template.sheet_type : "trial_count",
    goal_ids: goal ? [goal.id] : [],
    collection_schedule: "",
    blank_instance_count: MIN_BLANK_INSTANCES,
    columns: columns.map((column) => ({ ...column })),
    notes: template?.notes ?? "",
    template_name: template?.template_name ?? "",
    is_template: false,
    is_observation_form: false,
    position,
  };
}

/** How a template is listed, and the name a sheet keeps of the template applied to it. */
export function templateLabel(template: DataSheetDraft): string {
  return template.template_name || template.title;
}

// Copies a template's table settings; the goals, title, copy count and schedule stay the sheet's.
export function applyTemplate(sheet: DataSheetDraft, template: DataSheetDraft): DataSheetDraft {
  return {
    ...sheet,
    sheet_type: template.sheet_type,
    template_name: templateLabel(template),
    columns: template.columns.map((column) => ({
      ...column,
      id: `column-${crypto.randomUUID()}`,
    })),
    notes: template.notes,
  };
}

/** Attaches the one goal chosen, taking its title; no goal empties the list and keeps the title. */
export function attachGoal(sheet: DataSheetDraft, goal: GoalResponse | undefined): DataSheetDraft {
  return goal ? { ...sheet, goal_ids: [goal.id], title: goal.title } : { ...sheet, goal_ids: [] };
}

export function duplicateSheet(sheet: DataSheetDraft, position: number): DataSheetDraft {
  return {
    ...sheetCopy(sheet),
    id: null,
    title: copyTitle(sheet.title),
    is_template: false,
    position,
  };
}

/** The copy count typed: at least 1, and 1 for an empty or non-numeric entry. */
export function blankInstanceCountOf(typed: string): number {
  const count = Number.parseInt(typed, 10);
  return Number.isNaN(count) ? MIN_BLANK_INSTANCES : Math.max(MIN_BLANK_INSTANCES, count);
}

/** The attached goals that the project has, in the sheet's order. */
export function attachedGoals(
  sheet: DataSheetDraft,
  goals: readonly GoalResponse[],
): GoalResponse[] {
  return sheet.goal_ids.flatMap((id) => goals.filter((goal) => goal.id === id).slice(0, 1));
}

/** The first attached goal's title, else the sheet's own; empty when neither has one. */
export function sheetTitle(sheet: DataSheetDraft, goals: readonly GoalResponse[]): string {
  const titled = attachedGoals(sheet, goals).find((goal) => goal.title);
  return titled?.title ?? sheet.title;
}

export function sheetLabel(sheet: DataSheetDraft, goals: readonly GoalResponse[]): string {
  return sheetTitle(sheet, goals) || "Untitled data sheet";
}

export function goalCountText(count: number): string {
  return `${count}${count === 1 ? " goal" : " goals"}`;
}
