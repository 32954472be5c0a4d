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
// Each outcome comes as a new element, not as new text in the region: WebKitGTK tells assistive
// technology of an element added, never of a text changed. Every text is a paragraph of its own,
// since WebKitGTK leaves out of its tree the text of a bare span laid out as a flex item.
export function SaveStatusBadge({ status }: { status: SaveStatus }) {
  const ended = status === "saved" || status === "error";
  return (
    <div
      className={`inline-flex items-center gap-2 text-xs font-semibold ${STATUS_COLOUR[status]}`}
    >
      <span aria-hidden="true" className="size-2 rounded-full bg-current" />
      <div>
        {!ended && <p>{SAVE_STATUS_TEXT[status]}</p>}
        <div aria-live="polite">{status === "saved" && <p>{SAVE_STATUS_TEXT.saved}</p>}</div>
        <div aria-live="assertive">{status === "error" && <p>{SAVE_STATUS_TEXT.error}</p>}</div>
      </div>
    </div>
  );
}
