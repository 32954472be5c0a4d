import { SAVE_STATUS_TEXT, type SaveStatus } from "./saveStatus";

const STATUS_COLOUR: Record<SaveStatus, string> = {
  idle: "text-[var(--theme-text-muted)]",
  pending: "text-[var(--theme-text-muted)]",
  saving: "text-[var(--theme-text-muted)]",
  saved: "text-[var(--theme-success)]",
  error: "text-[var(--theme-error)]",
};

// How a save ended is said by a screen reader (politely when it stored, at once when it failed);
// the states on the way are only shown. Each outcome is said once, and typing says nothing: the
// regions stay in the page and are empty while changes wait and go out.
export function SaveStatusBadge({ status }: { status: SaveStatus }) {
  const ended = status === "saved" || status === "error";
  return (
    <span
      className={`inline-flex items-center gap-2 text-xs font-semibold ${STATUS_COLOUR[status]}`}
    >
      <span aria-hidden="true" className="size-2 rounded-full bg-current" />
      <span>
        {ended ? null : SAVE_STATUS_TEXT[status]}
        <span aria-live="polite">{status === "saved" ? SAVE_STATUS_TEXT.saved : ""}</span>
        <span aria-live="assertive">{status === "error" ? SAVE_STATUS_TEXT.error : ""}</span>
      </span>
    </span>
  );
}
