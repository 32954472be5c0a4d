import { useCallback, useEffect, useRef } from "react";

/**
 * Gives the focus to an element that the next drawing brings, such as the first field of a row
 * just added, so that the keyboard and a screen reader land where the action's result is: call the
 * returned function with the element's id together with the change that draws it.
 */
export function useFocusAfterRender(): (elementId: string) => void {
  const pendingId = useRef<string | null>(null);

  useEffect(() => {
    const elementId = pendingId.current;
    if (elementId === null) return;
    pendingId.current = null;
    document.getElementById(elementId)?.focus();
  });

  return useCallback((elementId: string) => {
    pendingId.current = elementId;
  }, []);
}
