import type { ReactNode } from "react";

// One row of a list: a heading with the row's buttons, then its fields.
export function RowPanel({
  heading,
  actions,
  children,
}: {
  heading: string;
  actions: ReactNode;
  children: ReactNode;
}) {
  return (
    <article
      aria-label={heading}
      className="rounded-xl border border-[var(--theme-border)] bg-[var(--theme-surface-muted)]/40 p-4"
    >
      <div className="mb-3 flex flex-wrap items-center justify-between gap-2">
        <h3 className="font-semibold text-[var(--theme-text)]">{heading}</h3>
        <div className="flex flex-wrap gap-2">{actions}</div>
      </div>
      {children}
    </article>
  );
}

export function EmptyListText({ children }: { children: ReactNode }) {
  return (
    <p className="rounded-xl border border-dashed border-[var(--theme-border)] p-4 text-sm text-[var(--theme-text-muted)]">
      {children}
    </p>
  );
}
