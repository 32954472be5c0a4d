import type { ReactNode } from "react";

// One entry of a library list: pressed while it is the chosen one.
export function ChoiceButton({
  chosen,
  onChoose,
  children,
  className = "",
}: {
  chosen: boolean;
  onChoose: () => void;
  children: ReactNode;
  className?: string;
}) {
  return (
    <button
      type="button"
      aria-pressed={chosen}
      onClick={onChoose}
      className={
        "w-full rounded-xl px-4 py-3 text-left transition focus-visible:outline-2 focus-visible:outline-[var(--theme-accent)] " +
        className
      }
    >
      {children}
    </button>
  );
}

/** The frame of an entry, marked while it is the chosen one. */
export function choiceFrameClasses(chosen: boolean): string {
  return (
    "rounded-xl border transition " +
    (chosen
      ? "border-[var(--theme-primary)] bg-[var(--theme-primary-soft)]"
      : "border-[var(--theme-border)] hover:bg-[var(--theme-surface-muted)]")
  );
}
