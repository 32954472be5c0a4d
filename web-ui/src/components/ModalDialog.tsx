import {
  useId,
  useLayoutEffect,
  useRef,
  useState,
  type KeyboardEvent,
  type ReactNode,
} from "react";
import { createPortal } from "react-dom";
import { focusableIn, focusLost, focusScreenStart } from "./focusTargets";

const WIDTH_CLASSES = {
  narrow: "max-w-lg",
  medium: "max-w-2xl",
  large: "max-w-4xl",
  wide: "max-w-6xl",
} as const;

export type ModalDialogWidth = keyof typeof WIDTH_CLASSES;

export interface ModalDialogProps {
  title: ReactNode;
  eyebrow?: ReactNode;
  description?: ReactNode;
  /** Buttons at the right of the header, such as "Close". */
  headerActions?: ReactNode;
  footer?: ReactNode;
  /** What Escape does: the dialog's own close or cancel. Without it Escape does nothing. */
  onClose?: (() => void) | undefined;
  /** Where the focus goes back to when the control that opened the dialog is gone by then. */
  returnFocusTo?: () => HTMLElement | null;
  width?: ModalDialogWidth;
  children?: ReactNode;
}

// The dialog's Tab stops in order, as the browser's own Tab walks them: a group of radios of one
// name is one stop, whichever of them is chosen or none.
function tabStops(panel: HTMLElement): HTMLElement[][] {
  const stops: HTMLElement[][] = [];
  const groups = new Map<string, HTMLElement[]>();
  for (const element of focusableIn(panel)) {
    if (element instanceof HTMLInputElement && element.type === "radio" && element.name !== "") {
      const group = groups.get(element.name);
      if (group) {
        group.push(element);
        continue;
      }
      const stop = [element];
      groups.set(element.name, stop);
      stops.push(stop);
    } else {
      stops.push([element]);
    }
  }
  return stops;
}

// Into a stop as Tab or Shift+Tab enters it: a radio group at its chosen radio, else at its first
// (forwards) or last (backwards) one.
function enterStop(stop: readonly HTMLElement[], backwards: boolean) {
  const chosen = stop.find((element) => element instanceof HTMLInputElement && element.checked);
  (chosen ?? (backwards ? stop[stop.length - 1] : stop[0]))?.focus();
}

// What a closing dialog leaves behind: the dialog below it, else the page's main region.
function screenBelow(panel: HTMLElement): HTMLElement | null {
  const dialogs = Array.from(document.querySelectorAll<HTMLElement>("[role=dialog]"));
  const below = dialogs.filter((dialog) => dialog !== panel && !dialog.closest("[inert]"));
  return below[below.length - 1] ?? document.querySelector("main");
}

/**
 * The page's one modal dialog. While it is open everything beside it is inert, Tab stays inside
 * it, and Escape runs `onClose`; the backdrop takes no clicks. Focus starts on the control marked
 * `data-autofocus`, else on the first control, and goes back to where it was when the dialog closes
 * (or to `returnFocusTo` when that control is gone, else to the start of the screen below).
 * Header and footer stay in view; only the body scrolls on a small window.
 */
export function ModalDialog({
  title,
  eyebrow,
  description,
  headerActions,
  footer,
  onClose,
  returnFocusTo,
  width = "wide",
  children,
}: ModalDialogProps) {
  const titleId = useId();
  const overlayRef = useRef<HTMLDivElement>(null);
  const panelRef = useRef<HTMLDivElement>(null);
  const [focusBefore] = useState(() => document.activeElement);
  const fallbackFocus = useRef(returnFocusTo);
  useLayoutEffect(() => {
    fallbackFocus.current = returnFocusTo;
  });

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
      // The page itself is no opener (a dialog that opened on its own had the focus on the body).
      if (focusBefore instanceof HTMLElement && focusBefore !== document.body) focusBefore.focus();
      if (focusLost(panel)) fallbackFocus.current?.()?.focus();
      if (focusLost(panel)) focusScreenStart(screenBelow(panel));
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
    const stops = tabStops(panelRef.current);
    const first = stops[0];
    const last = stops[stops.length - 1];
    if (!first || !last) {
      event.preventDefault();
      return;
    }
    const active = document.activeElement;
    const isIn = (stop: readonly HTMLElement[]) => stop.some((element) => element === active);
    if (event.shiftKey && (isIn(first) || active === panelRef.current)) {
      event.preventDefault();
      enterStop(last, true);
    } else if (!event.shiftKey && isIn(last)) {
      event.preventDefault();
      enterStop(first, false);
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
