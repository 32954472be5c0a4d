import type { DataSheetColumnDraft, DataSheetDraft } from "../api";
import { DEFAULT_APP_SETTINGS } from "./defaultAppSettings";

/** The columns of a data sheet that names none. */
export const DEFAULT_DATA_SHEET_COLUMNS: readonly DataSheetColumnDraft[] =
  DEFAULT_APP_SETTINGS.default_data_sheet_columns;

const NEW_TEMPLATE_TITLE = "New Data Sheet Template";

/** A new data-sheet template at `position`, its ids made from the current time. */
export function newDataSheetTemplate(position: number): DataSheetDraft {
  const stamp = Date.now();
  const column = (
    suffix: string,
    title: string,
    columnType: DataSheetColumnDraft["column_type"],
    columnPosition: number,
  ): DataSheetColumnDraft => ({
    id: `column_${stamp}_${suffix}`,
    title,
    column_type: columnType,
    position: columnPosition,
    width_percent: null,
  });
  return {
    id: `template_${stamp}`,
    title: NEW_TEMPLATE_TITLE,
    template_name: NEW_TEMPLATE_TITLE,
    sheet_type: "trial_count",
    goal_ids: [],
    collection_schedule: "Weekly",
    blank_instance_count: 1,
    columns: [
      column("date", "Date", "date", 0),
      column("result", "Result", "text", 1),
      column("notes", "Notes", "notes", 2),
    ],
    notes: "",
    is_template: true,
    is_observation_form: false,
    position,
  };
}
