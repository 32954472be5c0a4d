import { useEffect, useLayoutEffect, useRef, useState } from "react";
import { flushSync } from "react-dom";
import { cardWindow, type CardWindow } from "./cardWindow";

// The grid's widest form; a grid whose tracks cannot be read draws for it, so never too few cards.
const MAX_COLUMNS = 3;
// A card of a complete project (three chips, one line of name, its buttons on two lines in three
// columns) and the grid's gap, until the drawn rows are measured.
const ESTIMATED_ROW_PITCH_PX = 306;
// Changes of a row's measured height below this are rounding, not a new estimate.
const PITCH_TOLERANCE_PX = 1;

interface GridLayout {
  columns: number;
  rowPitch: number;
  gridTop: number;
  viewHeight: number;
}

const UNPLACED: GridLayout = {
  columns: MAX_COLUMNS,
  rowPitch: ESTIMATED_ROW_PITCH_PX,
  gridTop: 0,
  viewHeight: 0,
};

interface Anchor {
  index: number;
  top: number;
}

function sameWindow(a: CardWindow, b: CardWindow): boolean {
  return (
    a.start === b.start &&
    a.end === b.end &&
    a.spaceBefore === b.spaceBefore &&
    a.spaceAfter === b.spaceAfter
  );
}

// One read of the grid as a whole: its tracks, its top, and the drawn rows' height between its
// first and last card (cards of a row stretch to that row's height).
function readLayout(grid: HTMLElement, previous: GridLayout): GridLayout {
  const style = getComputedStyle(grid);
  const columns =
    style.gridTemplateColumns.split(" ").filter((track) => track !== "").length || previous.columns;
  const first = grid.firstElementChild;
  const last = grid.lastElementChild;
  let rowPitch = previous.rowPitch;
  if (first && last) {
    const drawnRows = Math.ceil(grid.childElementCount / columns);
    const gap = parseFloat(style.rowGap) || 0;
    const measured =
      (last.getBoundingClientRect().bottom - first.getBoundingClientRect().top + gap) / drawnRows;
    if (measured > 0 && Math.abs(measured - previous.rowPitch) >= PITCH_TOLERANCE_PX) {
      rowPitch = measured;
    }
  }
  return {
    columns,
    rowPitch,
    gridTop: grid.getBoundingClientRect().top,
    viewHeight: window.innerHeight,
  };
}

// The first drawn card still in view that the next window keeps too: its place on screen is held
// across the change, so the estimate standing in for rows above never moves what the user reads.
function findAnchor(grid: HTMLElement, current: CardWindow, next: CardWindow): Anchor | null {
  const children = grid.children;
  for (let offset = 0; offset < children.length; offset += 1) {
    const index = current.start + offset;
    if (index < next.start || index >= next.end) continue;
    const child = children[offset];
    if (!child) break;
    const box = child.getBoundingClientRect();
    if (box.bottom > 0) return { index, top: box.top };
  }
  return null;
}

// Draws only the cards of a long grid that are in or near the view, and follows the page's scrolling
// and size. The grid element gets the ref; its padding stands in for the rows left out.
export function useCardWindow(count: number) {
  const grid = useRef<HTMLDivElement>(null);
  // Null until the grid has been placed once: the first commit draws no card, only the grid's
  // estimated height, so that the cards then drawn are the ones in view and in its columns.
  const [layout, setLayout] = useState<GridLayout | null>(null);
  // Index of the card holding the focus, if one does.
  const [heldIndex, setHeldIndex] = useState<number | null>(null);
  const shown = layout
    ? cardWindow({ count, heldIndex, ...layout })
    : {
        start: 0,
        end: 0,
        spaceBefore: 0,
        spaceAfter: Math.ceil(count / UNPLACED.columns) * UNPLACED.rowPitch,
      };
  // What the last commit drew, for the scroll and resize listeners.
  const latest = useRef({ count, heldIndex, layout, shown });
  const anchor = useRef<Anchor | null>(null);

  // Called after every commit and on scroll and resize; changes state only when other cards are due.
  const update = useRef(() => {
    const element = grid.current;
    if (!element) return;
    const current = latest.current;
    const next = readLayout(element, current.layout ?? UNPLACED);
    const nextWindow = cardWindow({ count: current.count, heldIndex: current.heldIndex, ...next });
    if (
      current.layout &&
      sameWindow(nextWindow, current.shown) &&
      next.columns === current.layout.columns &&
      next.rowPitch === current.layout.rowPitch
    ) {
      return;
    }
    anchor.current = findAnchor(element, current.shown, nextWindow);
    setLayout(next);
  });

  useLayoutEffect(() => {
    latest.current = { count, heldIndex, layout, shown };
    const element = grid.current;
    const held = anchor.current;
    anchor.current = null;
    if (element && held) {
      const child = element.children[held.index - latest.current.shown.start];
      const shift = child ? child.getBoundingClientRect().top - held.top : 0;
      if (Math.abs(shift) >= 1) window.scrollBy(0, shift);
    }
    update.current();
  });

  useEffect(() => {
    const element = grid.current;
    if (!element) return;
    // The focus moves between cards far more rarely than the page scrolls: one state change each.
    const noteFocus = (event: FocusEvent) => {
      const target = event.target instanceof Element ? event.target : null;
      const card = target?.closest("[aria-posinset]");
      const place = Number(card?.getAttribute("aria-posinset"));
      setHeldIndex(element.contains(card ?? null) && place > 0 ? place - 1 : null);
    };
    const dropFocus = (event: FocusEvent) => {
      if (!(event.relatedTarget instanceof Node && element.contains(event.relatedTarget))) {
        setHeldIndex(null);
      }
    };
    element.addEventListener("focusin", noteFocus);
    element.addEventListener("focusout", dropFocus);
    return () => {
      element.removeEventListener("focusin", noteFocus);
      element.removeEventListener("focusout", dropFocus);
    };
  }, []);

  useEffect(() => {
    // Drawn before the frame's paint, so a scrolled-in row is never seen empty.
    const follow = () => {
      flushSync(update.current);
    };
    window.addEventListener("scroll", follow, { passive: true });
    window.addEventListener("resize", follow);
    return () => {
      window.removeEventListener("scroll", follow);
      window.removeEventListener("resize", follow);
    };
  }, []);

  return { grid, shown };
}
