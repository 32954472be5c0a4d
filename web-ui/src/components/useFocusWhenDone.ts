import { useCallback, useLayoutEffect, useRef } from "react";
import { focusLost, takesFocus } from "./focusTargets";

/**
 * A pressed button goes disabled while its action runs, and the browser drops the focus to the
 * page with it. Name, by id, the control that should hold the focus once the action is over (the
 * pressed button, or a control the action brought); it gets the focus when `running` ends, unless
 * the focus went to another control in the meantime.
 */
export function useFocusWhenDone(running: boolean): (elementId: string) => void {
  const pending = useRef<{ elementId: string; from: Element | null } | null>(null);
  useLayoutEffect(() => {
    const request = pending.current;
    if (running || request === null) return;
    pending.current = null;
    const element = document.getElementById(request.elementId);
    const active = document.activeElement;
    const stranded =
      active === request.from ||
      focusLost() ||
      (active instanceof HTMLElement && !takesFocus(active));
    // The element was just brought into view by its own part; focusing scrolls nothing more.
    if (element && takesFocus(element) && stranded) element.focus({ preventScroll: true });
  }, [running]);
  return useCallback((elementId: string) => {
    pending.current = { elementId, from: document.activeElement };
  }, []);
}
