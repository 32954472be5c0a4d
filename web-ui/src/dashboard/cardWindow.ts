// Which cards of a long grid are in the document: the rows in and near the view. The rows left out
// are stood in for by space of their estimated height, so the grid keeps its full height and the
// page scrolls to every card.

// Rows kept beyond each edge of the view: Tab reaches a card there before the page scrolls it in,
// and a scroll of less than a row finds its cards already drawn.
export const OVERSCAN_ROWS = 1;

export interface CardWindowInput {
  count: number;
  columns: number;
  // One row's height plus the gap below it, in pixels.
  rowPitch: number;
  // The grid's top edge relative to the view's top (negative once scrolled past it).
  gridTop: number;
  viewHeight: number;
  // A card drawn wherever the view is: the one holding the keyboard focus, which would otherwise
  // drop to the page's start when it scrolls away.
  heldIndex?: number | null;
}

export interface CardWindow {
  // Index of the first card drawn and one past the last.
  start: number;
  end: number;
  spaceBefore: number;
  spaceAfter: number;
}

export function cardWindow({
  count,
  columns,
  rowPitch,
  gridTop,
  viewHeight,
  heldIndex = null,
}: CardWindowInput): CardWindow {
  const rows = Math.ceil(count / columns);
  if (rows === 0) return { start: 0, end: 0, spaceBefore: 0, spaceAfter: 0 };
  // A grid wholly above or below the view still draws its nearest row, so that Tab and Shift+Tab
  // from the controls around it land on its first or last card.
  let firstRow = Math.min(Math.max(Math.floor(-gridTop / rowPitch) - OVERSCAN_ROWS, 0), rows - 1);
  let endRow = Math.min(
    Math.max(Math.ceil((viewHeight - gridTop) / rowPitch) + OVERSCAN_ROWS, firstRow + 1),
    rows,
  );
  if (heldIndex !== null && heldIndex >= 0 && heldIndex < count) {
    const heldRow = Math.floor(heldIndex / columns);
    firstRow = Math.min(firstRow, heldRow);
    endRow = Math.max(endRow, heldRow + 1);
  }
  return {
    start: firstRow * columns,
    end: Math.min(endRow * columns, count),
    spaceBefore: firstRow * rowPitch,
    spaceAfter: (rows - endRow) * rowPitch,
  };
}
