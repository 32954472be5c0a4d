import { createContext, useContext } from "react";

// What a form field says about its control, for assistive technology: that it is required, that
// it holds an error, and which of the field's lines (hint, error) describe it.
export interface FieldTies {
  controlId: string;
  required: boolean;
  invalid: boolean;
  describedBy: string | undefined;
}

export const FieldTiesContext = createContext<FieldTies | null>(null);

export function hintIdOf(controlId: string): string {
  return `${controlId}-hint`;
}

export function errorIdOf(controlId: string): string {
  return `${controlId}-error`;
}

/**
 * The attributes that tie a control to its field, for the control the field's label names; a
 * second control inside the same field (a custom value beside a list) gets none. `ownDescription`
 * is an id the control itself adds (a length limit's note).
 */
export function useFieldTies(controlId: string | undefined, ownDescription?: string) {
  const field = useContext(FieldTiesContext);
  const tied = field !== null && controlId !== undefined && field.controlId === controlId;
  const describedBy = [tied ? field.describedBy : undefined, ownDescription]
    .filter((id) => id !== undefined && id !== "")
    .join(" ");
  return {
    "aria-required": tied && field.required ? true : undefined,
    "aria-invalid": tied && field.invalid ? true : undefined,
    "aria-describedby": describedBy === "" ? undefined : describedBy,
  };
}
