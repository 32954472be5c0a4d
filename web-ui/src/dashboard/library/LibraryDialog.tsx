import { useEffect, useId, useRef, type ReactNode } from "react";
import { NoticeBox } from "../../components/NoticeBox";

const WIDTH_CLASSES = {
  narrow: "max-w-lg",
  wide: "max-w-6xl",
} as const;

export interface LibraryDialogProps {
  title: ReactNode;
  eyebrow?: ReactNode;
  description?: ReactNode;
  /** Buttons at the right of the header, such as "Close". */
  headerActions?: ReactNode;
  footer?: ReactNode;
  /** The failure of the last library action, repeated here because the page's line is covered. */
  failure?: string;
  width?: keyof typeof WIDTH_CLASSES;
  /** A confirmation is drawn above every other dialog. */
  onTop?: boolean;
  children?: ReactNode;
}

// A modal overlay of the library; it closes only through its own buttons, never by the backdrop.
export function LibraryDialog({
  title,
  eyebrow,
  description,
  headerActions,
  footer,
  failure = "",
  width = "wide",
  onTop = false,
  children,
}: LibraryDialogProps) {
  const titleId = useId();
  const dialogRef = useRef<HTMLDivElement>(null);

  // Keyboard users start inside the dialog.
  useEffect(() => {
    dialogRef.current?.focus();
  }, []);

  return (
    <div
      className={`fixed inset-0 ${onTop ? "z-50" : "z-40"} flex items-center justify-center bg-slate-950/60 p-4`}
    >
      <div
        ref={dialogRef}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        tabIndex={-1}
        className={`flex max-h-full w-full ${WIDTH_CLASSES[width]} flex-col overflow-hidden rounded-2xl bg-[var(--theme-surface)] text-[var(--theme-text)] shadow-2xl outline-none`}
      >
        <div className="flex items-start justify-between gap-4 border-b border-[var(--theme-border)] px-6 pt-5 pb-4">
          <div className="min-w-0">
            {eyebrow && (
              <p className="text-xs font-bold tracking-widest text-[var(--theme-accent)] uppercase">
                {eyebrow}
              </p>
            )}
            <h2 id={titleId} className="text-xl font-bold">
              {title}
            </h2>
            {description && (
              <p className="mt-1 text-sm text-[var(--theme-text-muted)]">{description}</p>
            )}
          </div>
          {headerActions && <div className="flex shrink-0 gap-2">{headerActions}</div>}
        </div>
        {/* Header and footer stay in view; only the body scrolls on a small window. */}
        <div className="flex min-h-0 flex-1 flex-col gap-4 overflow-y-auto px-6 py-4">
          <NoticeBox tone="error" text={failure} />
          {children}
        </div>
        {footer && (
          <div className="flex flex-wrap justify-end gap-2 border-t border-[var(--theme-border)] px-6 py-4">
            {footer}
          </div>
        )}
      </div>
    </div>
  );
}
