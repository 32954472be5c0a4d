import { useEffect, useRef } from "react";

/**
 * A ref for an element that is brought into view, as little as the page allows, each time `shown`
 * changes to something (a new text, a new result): the result of an action can land far from
 * where the page is scrolled.
 */
export function useScrollIntoViewOn<T extends Element>(shown: unknown) {
  const element = useRef<T>(null);
  useEffect(() => {
    // The test document lays nothing out and has no scrolling.
    if (shown && element.current && "scrollIntoView" in element.current) {
      element.current.scrollIntoView({ block: "nearest" });
    }
  }, [shown]);
  return element;
}
