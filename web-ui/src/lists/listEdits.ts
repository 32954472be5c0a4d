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

/**
 * The rows after a save of the whole list: the backend stores each row at its index as its
 * `position` and gives new rows ids of its own, so each row takes the id of the answer's row at
 * that position. A row the answer does not hold (one the backend left out) keeps its own. The same
 * list comes back when no id differs, so that taking ids causes no further save.
 */
export function withSavedIds<T extends { id: string | null }>(
  rows: T[],
  answer: readonly { id: string; position: number }[],
): T[] {
  const idAtPosition = new Map(answer.map((row) => [row.position, row.id]));
  const next = rows.map((row, index) => {
    const id = idAtPosition.get(index);
    return id === undefined || id === row.id ? row : { ...row, id };
  });
  return next.some((row, index) => row !== rows[index]) ? next : rows;
}
