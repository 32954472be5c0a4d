import { useEffect, useRef, useState, type PointerEvent as ReactPointerEvent } from "react";

export const PAGE_INDEX_ATTRIBUTE = "data-packet-page-index";

const SELECTION_PROPERTIES = ["user-select", "-webkit-user-select"] as const;

/** The page index named by the row under a point, when the point lies over a row. */
function pageIndexAt(x: number, y: number): number | null {
  const row = document.elementFromPoint(x, y)?.closest(`[${PAGE_INDEX_ATTRIBUTE}]`);
  const value = row?.getAttribute(PAGE_INDEX_ATTRIBUTE)?.trim();
  if (!value) return null;
  const index = Number(value);
  return Number.isInteger(index) ? index : null;
}

/**
 * Live reordering by pointer: a press on a handle starts the drag, every movement over a row moves
 * the dragged page to that row's index, and releasing or cancelling the pointer ends it.
 */
export function usePageDrag(onOver: (pageId: string, index: number) => void) {
  const [draggedId, setDraggedId] = useState<string | null>(null);
  const latestOnOver = useRef(onOver);

  useEffect(() => {
    latestOnOver.current = onOver;
  });

  useEffect(() => {
    if (draggedId === null) return;
    const style = document.body.style;
    // Text selection would follow the pointer across the page while it drags.
    const previous = SELECTION_PROPERTIES.map((name) => style.getPropertyValue(name));
    for (const name of SELECTION_PROPERTIES) style.setProperty(name, "none");

    function move(event: PointerEvent) {
      const index = pageIndexAt(event.clientX, event.clientY);
      if (index !== null && draggedId !== null) latestOnOver.current(draggedId, index);
    }
    function end() {
      setDraggedId(null);
    }
    window.addEventListener("pointermove", move);
    window.addEventListener("pointerup", end);
    window.addEventListener("pointercancel", end);
    return () => {
      window.removeEventListener("pointermove", move);
      window.removeEventListener("pointerup", end);
      window.removeEventListener("pointercancel", end);
      SELECTION_PROPERTIES.forEach((name, at) => {
        style.setProperty(name, previous[at] ?? "");
      });
    };
  }, [draggedId]);

  function startDrag(pageId: string, event: ReactPointerEvent) {
    event.preventDefault();
    setDraggedId(pageId);
  }

  return { draggedId, startDrag };
}
