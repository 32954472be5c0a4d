import type { ReactNode } from "react";

export interface SectionCardProps {
  title?: ReactNode;
  description?: ReactNode;
  actions?: ReactNode;
  children?: ReactNode;
  className?: string;
}

export function SectionCard({
  title,
  description,
  actions,
  children,
  className = "",
}: SectionCardProps) {
  const hasHeader = Boolean(title) || Boolean(description) || Boolean(actions);
  return (
    <section
      className={`rounded-2xl border border-[var(--theme-border)] bg-[var(--theme-surface)] p-5 shadow-sm ${className}`}
    >
      {hasHeader && (
        <div className="mb-4 flex flex-wrap items-start justify-between gap-3">
          <div className="min-w-0">
            {title && <h2 className="text-lg font-semibold text-[var(--theme-text)]">{title}</h2>}
            {description && (
              <p className="mt-1 text-sm text-[var(--theme-text-muted)]">{description}</p>
            )}
          </div>
          {actions && <div className="flex flex-wrap items-center gap-2">{actions}</div>}
        </div>
      )}
      {children}
    </section>
  );
}
