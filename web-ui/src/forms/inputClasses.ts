// The shared look of text inputs, text areas and the screens' selection lists.
export const INPUT_CLASSES =
  "w-full rounded-xl border border-[var(--theme-border)] bg-[var(--theme-surface)] px-3 py-2 text-sm " +
  "text-[var(--theme-text)] placeholder:text-[var(--theme-text-muted)] " +
  "focus:border-[var(--theme-primary)] focus:outline-2 focus:outline-offset-1 focus:outline-[var(--theme-accent)] " +
  "disabled:cursor-not-allowed disabled:opacity-60";

export function inputClassName(extra: string | undefined): string {
  return extra ? `${INPUT_CLASSES} ${extra}` : INPUT_CLASSES;
}
