import { Button } from "../components/Button";
import type { SelectableList } from "./useSelectableList";

export interface SelectedRowButtonsProps<T> {
  list: SelectableList<T>;
  /** The selected row's index. */
  index: number;
  /** Says which row the buttons act on, as in "goal Reading fluency". */
  rowName: string;
  onDuplicate: () => void;
}

/** Up, Down, Duplicate and Delete for the selected row of a list. */
export function SelectedRowButtons<T>({
  list,
  index,
  rowName,
  onDuplicate,
}: SelectedRowButtonsProps<T>) {
  return (
    <>
      <Button
        variant="outline"
        aria-label={`Move ${rowName} up`}
        disabled={index === 0}
        onClick={() => {
          list.move(index, -1);
        }}
      >
        Up
      </Button>
      <Button
        variant="outline"
        aria-label={`Move ${rowName} down`}
        disabled={index === list.rows.length - 1}
        onClick={() => {
          list.move(index, 1);
        }}
      >
        Down
      </Button>
      <Button variant="outline" aria-label={`Duplicate ${rowName}`} onClick={onDuplicate}>
        Duplicate
      </Button>
      <Button
        variant="danger"
        aria-label={`Delete ${rowName}`}
        onClick={() => {
          list.remove(index);
        }}
      >
        Delete
      </Button>
    </>
  );
}
