import { Button } from "../components/Button";
import type { SelectableList } from "./useSelectableList";

export interface SelectedRowButtonsProps<T> {
  list: SelectableList<T>;
  /** The selected row's index. */
  index: number;
  onDuplicate: () => void;
}

/** Up, Down, Duplicate and Delete for the selected row of a list. */
export function SelectedRowButtons<T>({ list, index, onDuplicate }: SelectedRowButtonsProps<T>) {
  return (
    <>
      <Button
        variant="outline"
        disabled={index === 0}
        onClick={() => {
          list.move(index, -1);
        }}
      >
        Up
      </Button>
      <Button
        variant="outline"
        disabled={index === list.rows.length - 1}
        onClick={() => {
          list.move(index, 1);
        }}
      >
        Down
      </Button>
      <Button variant="outline" onClick={onDuplicate}>
        Duplicate
      </Button>
      <Button
        variant="danger"
        onClick={() => {
          list.remove(index);
        }}
      >
        Delete
      </Button>
    </>
  );
}
