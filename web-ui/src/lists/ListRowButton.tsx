import type { ReactNode } from "react";

/** The id of the row button at `index` of the list named `listId`. */
export function listRowButtonId(listId: string, index: number): string {
  return `${listId}-row-${index}`;
}

export interface ListRowButtonProps {
  id: string;
  current: boolean;
  onSelect: () => void;
  children: ReactNode;
}

/** One row of a list that selects what the editor beside it shows; pressed while selected. */
export function ListRowButton({ id, current, onSelect, children }: ListRowButtonProps) {
  return (
    <button
      id={id}
      type="button"
      aria-pressed={current}
      onClick={onSelect}
      className={
        "flex w-full flex-col items-start rounded-xl border px-3 py-2 text-left transition " +
        "focus-visible:outline-2 focus-visible:outline-offset-3 focus-visible:outline-[var(--theme-accent)] " +
        (current
          ? "border-[var(--theme-primary)] bg-[var(--theme-primary-soft)]"
          : "border-[var(--theme-border)] bg-[var(--theme-surface)] hover:bg-[var(--theme-surface-muted)]")
      }
    >
      {children}
    </button>
  );
}
