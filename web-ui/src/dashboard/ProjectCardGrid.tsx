import { useDeferredValue, type ReactNode } from "react";

// The first frame's cards fill the window whatever the grid's columns: as many rows as the window
// is tall in cards at their shortest (a new project's card and the gap below it), each of the
// widest grid's three cards.
const SHORTEST_CARD_ROW_PX = 200;
const MOST_COLUMNS = 3;

function firstFrameCards(): number {
  return Math.ceil(window.innerHeight / SHORTEST_CARD_ROW_PX) * MOST_COLUMNS;
}

// A caseload lists hundreds of cards. Every card is in the document, so Tab, find-in-page and
// assistive technology reach each one; the browser lays out and paints only the cards near the
// view (each card is `content-visibility: auto`) and stands in for the others with their last
// drawn height, or a complete project's card's height until one has been drawn.
//
// A new grid's first frame holds the first screenful of cards, and the rest follow in a
// background render right after it, so building hundreds of cards does not hold back the first
// picture. The deferred value is the count, a number: a fresh array every render would start the
// background render again at each render of the screen above.
export function ProjectCardGrid({ cards }: { cards: readonly ReactNode[] }) {
  const firstFrame = Math.min(cards.length, firstFrameCards());
  const shownCount = useDeferredValue(cards.length, firstFrame);
  return (
    <div className="grid grid-cols-1 gap-4 md:grid-cols-2 xl:grid-cols-3">
      {cards.slice(0, Math.max(shownCount, firstFrame))}
    </div>
  );
}
