export type SaveStatus = "idle" | "pending" | "saving" | "saved" | "error";

export const SAVE_STATUS_TEXT: Record<SaveStatus, string> = {
  idle: "Draft ready",
  pending: "Changes pending",
  saving: "Saving...",
  saved: "All changes saved",
  error: "Save failed",
};
