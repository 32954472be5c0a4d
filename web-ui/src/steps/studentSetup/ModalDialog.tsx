import { useId, type ReactNode } from "react";
import { Button } from "../../components/Button";

export interface ModalDialogProps {
  eyebrow: string;
  title: string;
  description: string;
  onClose: () => void;
  children: ReactNode;
  footer: ReactNode;
  wide?: boolean;
}

// A modal over the screen that closes only through its own buttons; its body scrolls within 90 % of
// the window height.
export function ModalDialog({
  eyebrow,
  title,
  description,
  onClose,
  children,
  footer,
  wide = false,
}: ModalDialogProps) {
  const titleId = useId();
  return (
    <div className="fixed inset-0 z-40 flex items-center justify-center bg-slate-950/60 p-4">
      <div
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        className={`flex max-h-[90vh] w-full flex-col rounded-2xl bg-[var(--theme-surface)] shadow-2xl ${wide ? "max-w-4xl" : "max-w-lg"}`}
      >
        <div className="flex items-start justify-between gap-4 border-b border-[var(--theme-border)] p-6">
          <div className="min-w-0">
            <p className="text-xs font-bold tracking-widest text-[var(--theme-accent)] uppercase">
              {eyebrow}
            </p>
            <h2 id={titleId} className="mt-1 text-xl font-bold text-[var(--theme-text)]">
              {title}
            </h2>
            <p className="mt-1 text-sm text-[var(--theme-text-muted)]">{description}</p>
          </div>
          <Button variant="outline" onClick={onClose}>
            Close
          </Button>
        </div>
        <div className="min-h-0 flex-1 overflow-y-auto p-6">{children}</div>
        <div className="flex flex-wrap justify-end gap-2 border-t border-[var(--theme-border)] p-4">
          {footer}
        </div>
      </div>
    </div>
  );
}
