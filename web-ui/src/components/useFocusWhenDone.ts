import { useCallback, useLayoutEffect, useRef } from "react";
import { focusLost, takesFocus } from "./focusTargets";

/**
 * A pressed button goes disabled while its action runs, and the browser drops the focus to the
 * page with it. Name, by id, the control that should hold the focus once the action is over (the
 * pressed button, or a control the action brought); it gets the focus when `running` ends, unless
 * the focus went to another control in the meantime.
 */
export function useFocusWhenDone(running: boolean): (elementId: string) => void {
  const target = useRef("");
  useLayoutEffect(() => {
    if (running || !target.current) return;
    const element = document.getElementById(target.current);
    target.current = "";
    const active = document.activeElement;
    const stranded = focusLost() || (active instanceof HTMLElement && !takesFocus(active));
    // The element was just brought into view by its own part; focusing scrolls nothing more.
    if (element && takesFocus(element) && stranded) element.focus({ preventScroll: true });
  }, [running]);
  return useCallback((elementId: string) => {
    target.current = elementId;
  }, []);
}
