import type { DataSheetColumnType, DataSheetType } from "../api";

export interface Option<Value extends string> {
  value: Value;
  label: string;
}

/** Brand-kit fonts; each is its own label. */
export const FONT_CHOICES = [
  "Open Sans",
  "Poppins",
  "Segoe UI",
  "Arial",
  "Georgia",
  "Times New Roman",
] as const;

export const COLUMN_TYPE_OPTIONS: readonly Option<DataSheetColumnType>[] = [
  { value: "text", label: "Text" },
  { value: "number", label: "Number" },
  { value: "date", label: "Date" },
  { value: "checkbox", label: "Checkbox" },
  { value: "notes", label: "Notes" },
];

export type ColumnWidthChoice = "auto" | "narrow" | "standard" | "wide" | "extra_wide";

/** Each width choice with the `width_percent` it sets (null lets the table decide). */
export const COLUMN_WIDTH_OPTIONS: readonly (Option<ColumnWidthChoice> & {
  width_percent: number | null;
})[] = [
  { value: "auto", label: "Auto", width_percent: null },
  { value: "narrow", label: "Narrow", width_percent: 12 },
  { value: "standard", label: "Standard", width_percent: 20 },
  { value: "wide", label: "Wide", width_percent: 30 },
  { value: "extra_wide", label: "Extra wide", width_percent: 40 },
];

/** A width that no choice sets. */
export const CUSTOM_COLUMN_WIDTH = "custom";

export const SHEET_TYPE_OPTIONS: readonly Option<DataSheetType>[] = [
  { value: "trial_count", label: "Trial count" },
  { value: "frequency", label: "Frequency" },
  { value: "duration", label: "Duration" },
  { value: "rubric", label: "Rubric" },
  { value: "notes", label: "Notes" },
];

/** The width choice that sets this `width_percent`, or "custom" for any other width. */
export function columnWidthChoice(
  widthPercent?: number | null,
): ColumnWidthChoice | typeof CUSTOM_COLUMN_WIDTH {
  const width = widthPercent ?? null;
  const choice = COLUMN_WIDTH_OPTIONS.find((option) => option.width_percent === width);
  return choice ? choice.value : CUSTOM_COLUMN_WIDTH;
}
