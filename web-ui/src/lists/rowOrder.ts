// Ordered lists of a step's rows: after every change each row's `position` is its index.

interface Positioned {
  position: number;
}

/** The rows with each `position` set to its index; rows already in place are kept as they are. */
export function withPositions<T extends Positioned>(rows: readonly T[]): T[] {
  return rows.map((row, index) => (row.position === index ? row : { ...row, position: index }));
}

/** Swaps the row at `index` with its neighbour `offset` (-1 or 1) away; out of range changes nothing. */
export function swapRows<T extends Positioned>(
  rows: readonly T[],
  index: number,
  offset: -1 | 1,
): T[] {
  const target = index + offset;
  const moving = rows[index];
  const neighbour = rows[target];
  if (moving === undefined || neighbour === undefined) return [...rows];
  const swapped = [...rows];
  swapped[index] = neighbour;
  swapped[target] = moving;
  return withPositions(swapped);
}

export function removeRow<T extends Positioned>(rows: readonly T[], index: number): T[] {
  return withPositions(rows.filter((_row, rowIndex) => rowIndex !== index));
}

/** Which row stays selected after the one at `removedIndex` went: the same index, else the new last. */
export function selectionAfterRemoval(remaining: number, removedIndex: number): number | null {
  if (remaining === 0) return null;
  return Math.min(removedIndex, remaining - 1);
}

/** The title of a duplicated row; an empty title stays empty. */
export function copyTitle(title: string): string {
  return title ? `${title} (Copy)` : "";
}
