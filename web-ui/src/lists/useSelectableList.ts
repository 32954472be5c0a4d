import { useState, type Dispatch, type SetStateAction } from "react";
import { removedAt, replacedAt, selectionAfterRemoval, swapped, withPositions } from "./listEdits";

export interface SelectableList<T> {
  rows: T[];
  setRows: Dispatch<SetStateAction<T[]>>;
  /** The selected row's index, null when the list is empty. */
  selected: number | null;
  select: (index: number | null) => void;
  /** Appends the row and selects it. */
  append: (row: T) => void;
  change: (index: number, row: T) => void;
  /** Swaps the row with its neighbour and keeps it selected. */
  move: (index: number, offset: -1 | 1) => void;
  remove: (index: number) => void;
}

/** A list edited one selected row at a time; the first row starts selected. */
export function useSelectableList<T extends { position: number }>(
  initialRows: () => T[],
): SelectableList<T> {
  const [rows, setRows] = useState(initialRows);
  const [selected, select] = useState<number | null>(() => (rows.length > 0 ? 0 : null));

  return {
    rows,
    setRows,
    selected,
    select,
    append: (row) => {
      setRows([...rows, row]);
      select(rows.length);
    },
    change: (index, row) => {
      setRows(replacedAt(rows, index, row));
    },
    move: (index, offset) => {
      setRows(withPositions(swapped(rows, index, index + offset)));
      select(index + offset);
    },
    remove: (index) => {
      const remaining = withPositions(removedAt(rows, index));
      setRows(remaining);
      select(selectionAfterRemoval(remaining.length, index));
    },
  };
}
