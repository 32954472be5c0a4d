import { SAVE_STATUS_TEXT, type SaveStatus } from "./saveStatus";

const STATUS_COLOUR: Record<SaveStatus, string> = {
  idle: "text-[var(--theme-text-muted)]",
  pending: "text-[var(--theme-text-muted)]",
  saving: "text-[var(--theme-text-muted)]",
  saved: "text-[var(--theme-success)]",
  error: "text-[var(--theme-error)]",
};

export function SaveStatusBadge({ status }: { status: SaveStatus }) {
  return (
    <span
      className={`inline-flex items-center gap-2 text-xs font-semibold ${STATUS_COLOUR[status]}`}
    >
      <span aria-hidden="true" className="size-2 rounded-full bg-current" />
      {SAVE_STATUS_TEXT[status]}
    </span>
  );
}
