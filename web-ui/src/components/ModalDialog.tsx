import {
  useId,
  useLayoutEffect,
  useRef,
  useState,
  type KeyboardEvent,
  type ReactNode,
} from "react";
import { createPortal } from "react-dom";

const WIDTH_CLASSES = {
  narrow: "max-w-lg",
  medium: "max-w-2xl",
  large: "max-w-4xl",
  wide: "max-w-6xl",
} as const;

export type ModalDialogWidth = keyof typeof WIDTH_CLASSES;

const FOCUSABLE = [
  "a[href]",
  "button:not([disabled])",
  "input:not([disabled]):not([type=hidden])",
  "select:not([disabled])",
  "textarea:not([disabled])",
  "[contenteditable=true]",
  "[tabindex]:not([tabindex='-1'])",
].join(",");

export interface ModalDialogProps {
  title: ReactNode;
  eyebrow?: ReactNode;
  description?: ReactNode;
  /** Buttons at the right of the header, such as "Close". */
  headerActions?: ReactNode;
  footer?: ReactNode;
  /** What Escape does: the dialog's own close or cancel. Without it Escape does nothing. */
  onClose?: (() => void) | undefined;
  width?: ModalDialogWidth;
  children?: ReactNode;
}

function focusableIn(panel: HTMLElement): HTMLElement[] {
  return Array.from(panel.querySelectorAll<HTMLElement>(FOCUSABLE));
}

/**
 * The page's one modal dialog. While it is open everything beside it is inert, Tab stays inside
 * it, and Escape runs `onClose`; the backdrop takes no clicks. Focus starts on the control marked
 * `data-autofocus`, else on the first control, and goes back to where it was when the dialog closes.
 * Header and footer stay in view; only the body scrolls on a small window.
 */
export function ModalDialog({
  title,
  eyebrow,
  description,
  headerActions,
  footer,
  onClose,
  width = "wide",
  children,
}: ModalDialogProps) {
  const titleId = useId();
  const overlayRef = useRef<HTMLDivElement>(null);
  const panelRef = useRef<HTMLDivElement>(null);
  const [focusBefore] = useState(() => document.activeElement);

  useLayoutEffect(() => {
    const overlay = overlayRef.current;
    const panel = panelRef.current;
    if (!overlay || !panel) return;
    // What was already inert (a dialog below this one made it so) is left to its own dialog.
    const others = Array.from(document.body.children).filter(
      (element) => element !== overlay && !element.hasAttribute("inert"),
    );
    for (const element of others) element.setAttribute("inert", "");
    const start = panel.querySelector<HTMLElement>("[data-autofocus]") ?? focusableIn(panel)[0];
    (start ?? panel).focus();
    return () => {
      for (const element of others) element.removeAttribute("inert");
      if (focusBefore instanceof HTMLElement && focusBefore.isConnected) focusBefore.focus();
    };
  }, [focusBefore]);

  function keepFocusInside(event: KeyboardEvent<HTMLDivElement>) {
    if (event.defaultPrevented) return;
    if (event.key === "Escape") {
      if (!onClose) return;
      event.preventDefault();
      event.stopPropagation();
      onClose();
      return;
    }
    if (event.key !== "Tab" || !panelRef.current) return;
    const controls = focusableIn(panelRef.current);
    const first = controls[0];
    const last = controls[controls.length - 1];
    if (!first || !last) {
      event.preventDefault();
      return;
    }
    const active = document.activeElement;
    if (event.shiftKey && (active === first || active === panelRef.current)) {
      event.preventDefault();
      last.focus();
    } else if (!event.shiftKey && active === last) {
      event.preventDefault();
      first.focus();
    }
  }

  return createPortal(
    <div
      ref={overlayRef}
      className="fixed inset-0 z-40 flex items-center justify-center bg-slate-950/60 p-4"
    >
      <div
        ref={panelRef}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        tabIndex={-1}
        onKeyDown={keepFocusInside}
        className={`flex max-h-[min(90vh,100%)] w-full ${WIDTH_CLASSES[width]} flex-col overflow-hidden rounded-2xl bg-[var(--theme-surface)] text-[var(--theme-text)] shadow-2xl outline-none`}
      >
        <div className="flex items-start justify-between gap-4 border-b border-[var(--theme-border)] px-6 pt-5 pb-4">
          <div className="min-w-0">
            {eyebrow && (
              <p className="mb-1 text-xs font-bold tracking-widest text-[var(--theme-accent)] uppercase">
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
        {children && (
          <div className="flex min-h-0 flex-1 flex-col gap-4 overflow-y-auto px-6 py-4">
            {children}
          </div>
        )}
        {footer && (
          <div className="flex flex-wrap justify-end gap-2 border-t border-[var(--theme-border)] px-6 py-4">
            {footer}
          </div>
        )}
      </div>
    </div>,
    document.body,
  );
}
