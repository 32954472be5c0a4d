// Row-list edits of the screens and the settings dialogs; each gives a new list and leaves the given one alone.

export function replacedAt<T>(rows: readonly T[], index: number, row: T): T[] {
  return rows.map((current, at) => (at === index ? row : current));
}

export function removedAt<T>(rows: readonly T[], index: number): T[] {
  return rows.filter((_row, at) => at !== index);
}

/** The rows with those at `index` and `other` swapped; an index outside the list changes nothing. */
export function swapped<T>(rows: readonly T[], index: number, other: number): T[] {
  const first = rows[index];
  const second = rows[other];
  if (first === undefined || second === undefined) return [...rows];
  const next = [...rows];
  next[index] = second;
  next[other] = first;
  return next;
}

/** Each row's `position` set to its index; a row already in place is kept as it is. */
export function withPositions<T extends { position: number }>(rows: readonly T[]): T[] {
  return rows.map((row, index) => (row.position === index ? row : { ...row, position: index }));
}

/** The row to select after the one at `removedIndex` went: the same index, else the new last. */
export function selectionAfterRemoval(remaining: number, removedIndex: number): number | null {
  if (remaining === 0) return null;
  return Math.min(removedIndex, remaining - 1);
}

/** The title of a duplicated row; an empty title stays empty. */
export function copyTitle(title: string): string {
  return title ? `${title} (Copy)` : "";
}
