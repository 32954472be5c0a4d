import { useCallback, useLayoutEffect, useRef } from "react";
import { focusLost, takesFocus } from "./focusTargets";

/**
 * Asks for the focus to go, once the next drawing is in, to the first of the elements named by
 * id that is there and takes the focus.
 */
export type FocusAfterRender = (...elementIds: string[]) => void;

/**
 * Gives the focus to an element that the next drawing brings or keeps, so that the keyboard and a
 * screen reader land where the action's result is: the first field of a row just added, a row's
 * other move button when the pressed one reached an end and went disabled, the row that took a
 * removed row's place. Call the returned function, with the ids in order of preference, together
 * with the change; the owner of the hook must be drawn again by that change.
 */
export function useFocusAfterRender(): FocusAfterRender {
  const pending = useRef<{ elementIds: string[]; from: Element | null } | null>(null);

  // Before the paint, so the focus never shows on the page in between.
  useLayoutEffect(() => {
    const request = pending.current;
    if (request === null) return;
    pending.current = null;
    // Where the focus went elsewhere in the meantime, it stays there.
    if (document.activeElement !== request.from && !focusLost()) return;
    request.elementIds
      .map((elementId) => document.getElementById(elementId))
      .find((element) => element !== null && takesFocus(element))
      ?.focus();
  });

  return useCallback((...elementIds: string[]) => {
    pending.current = { elementIds, from: document.activeElement };
  }, []);
}

/**
 * Where the focus goes after a row removed itself, given the ids of the rows that remain in order:
 * the row now in its place, else the one before it, else the fallbacks (the list's Add control).
 */
export function focusIdsAfterRemoval(
  remainingRowIds: readonly string[],
  removedIndex: number,
  ...fallbackIds: string[]
): string[] {
  return [remainingRowIds[removedIndex], remainingRowIds[removedIndex - 1], ...fallbackIds].filter(
    (elementId) => elementId !== undefined,
  );
}
