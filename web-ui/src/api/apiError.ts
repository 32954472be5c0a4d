import type { FieldError } from "./apiOperations";
import type { ValidationIssue } from "./records";

/**
 * Every failure of the backend or of the desktop program that reaches a screen: `message` is the
 * one line the screen shows (the backend's sentence, or the page's own when nothing answered); a
 * desktop command's failure shows the calling screen's sentence instead (see `errorMessage`).
 */
export class ApiError extends Error {
  /** The backend's HTTP status; null when no answer of the backend stands behind the failure. */
  readonly status: number | null;
  /** The refused fields of the request body, by their dotted paths ("student.initials"). */
  readonly fieldErrors: readonly ValidationIssue[];

  constructor(
    message: string,
    status: number | null,
    fieldErrors: readonly ValidationIssue[] = [],
  ) {
    super(message);
    this.name = "ApiError";
    this.status = status;
    this.fieldErrors = fieldErrors;
  }
}

/** A desktop command that failed: `message` is the desktop program's own sentence, for the console. */
export class DesktopCommandError extends ApiError {
  readonly command: string;

  constructor(command: string, message: string) {
    super(message, null);
    this.name = "DesktopCommandError";
    this.command = command;
  }
}

/** The location of a field error in a request body begins with this entry, which the line leaves out. */
const BODY_LOCATION = "body";

function fallbackLine(status: number): string {
  return `API request failed with status ${status}.`;
}

function fieldErrorOf(entry: unknown): ValidationIssue {
  if (typeof entry !== "object" || entry === null) return { field: "", message: "" };
  // Read as the documented field error, each part checked: the list may come from elsewhere.
  const { loc, msg } = entry as { [K in keyof FieldError]?: unknown };
  const field = Array.isArray(loc)
    ? loc
        .filter((part) => part !== BODY_LOCATION)
        .map(String)
        .join(".")
    : "";
  return { field, message: typeof msg === "string" ? msg : "" };
}

function fieldErrorText(entry: unknown): string {
  const { field, message } = fieldErrorOf(entry);
  return [field, message].filter((text) => text !== "").join(": ");
}

/** The field errors of a backend error body's `detail`, each with its field's dotted path. */
export function apiFieldErrors(detail: unknown): ValidationIssue[] {
  if (!Array.isArray(detail)) return [];
  return detail.map(fieldErrorOf).filter((error) => error.field !== "" && error.message !== "");
}

/**
 * The one line for the `detail` of a backend error body (`FailureDetail` of the API's operations,
 * whatever else arrives is taken with care): a sentence as it stands, or every field error as "location: message", joined by
 * spaces. Anything else gives the status line.
 */
export function formatApiDetail(detail: unknown, status: number): string {
  if (typeof detail === "string") return detail;
  if (Array.isArray(detail)) {
    const line = detail
      .map(fieldErrorText)
      .filter((text) => text !== "")
      .join(" ");
    if (line !== "") return line;
  }
  return fallbackLine(status);
}
