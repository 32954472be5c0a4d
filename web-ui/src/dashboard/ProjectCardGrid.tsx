import type { ReactNode } from "react";

// A caseload lists hundreds of cards. Every card is in the document, so Tab, find-in-page and
// assistive technology reach each one; the browser lays out and paints only the cards near the
// view (each card is `content-visibility: auto`) and stands in for the others with their last
// drawn height, or a complete project's card's height until one has been drawn.
export function ProjectCardGrid({ cards }: { cards: readonly ReactNode[] }) {
  return <div className="grid grid-cols-1 gap-4 md:grid-cols-2 xl:grid-cols-3">{cards}</div>;
}
