// Row-list edits of the settings dialogs; each gives a new list and leaves the given one alone.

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

/** Each row's `position` set to its index. */
export function withPositions<T extends { position: number }>(rows: readonly T[]): T[] {
  return rows.map((row, index) => ({ ...row, position: index }));
}
