import type { ReactNode } from "react";
import { BreakAfterSlashes } from "../../text/BreakAfterSlashes";

// A small titled box that sums up what a dialog holds.
export function SummaryBox({
  title,
  children,
  className = "",
}: {
  title: string;
  children: ReactNode;
  className?: string;
}) {
  return (
    <section
      aria-label={title}
      className={`rounded-xl border border-[var(--theme-border)] bg-[var(--theme-surface-muted)]/50 p-4 ${className}`}
    >
      <h3 className="text-sm font-semibold text-[var(--theme-text)]">
        <BreakAfterSlashes text={title} />
      </h3>
      <p className="mt-1 line-clamp-3 text-sm whitespace-pre-line text-[var(--theme-text-muted)]">
        {children}
      </p>
    </section>
  );
}
