import { useContext, type ReactNode } from "react";
import { SaveStatusBadge } from "./SaveStatusBadge";
import type { SaveStatus } from "./saveStatus";
import { StepFrameContext } from "./stepStatusContext";

export interface ScreenHeaderProps {
  eyebrow?: ReactNode;
  title: ReactNode;
  description?: ReactNode;
  status?: SaveStatus;
  actions?: ReactNode;
}

export function ScreenHeader({ eyebrow, title, description, status, actions }: ScreenHeaderProps) {
  // Inside a step frame the status stands in the frame's strip, which stays in view.
  const shownStatus = useContext(StepFrameContext) === null ? status : undefined;
  return (
    <header className="flex flex-wrap items-start justify-between gap-4">
      <div className="min-w-0">
        {eyebrow && (
          <p className="text-xs font-bold tracking-widest text-[var(--theme-accent)] uppercase">
            {eyebrow}
          </p>
        )}
        <h1 className="mt-1 text-3xl font-bold text-[var(--theme-text)]">{title}</h1>
        {description && (
          <p className="mt-2 max-w-2xl text-sm text-[var(--theme-text-muted)]">{description}</p>
        )}
      </div>
      {(shownStatus !== undefined || actions) && (
        <div className="flex flex-wrap items-center gap-3">
          {shownStatus !== undefined && <SaveStatusBadge status={shownStatus} />}
          {actions}
        </div>
      )}
    </header>
  );
}
