import { Button } from "../components/Button";
import { focusIdsAfterRemoval, type FocusAfterRender } from "../components/useFocusAfterRender";
import { listRowButtonId } from "./ListRowButton";
import type { SelectableList } from "./useSelectableList";

export interface SelectedRowButtonsProps<T> {
  list: SelectableList<T>;
  /** The list's id among the page's lists, as its row list has it. */
  listId: string;
  /** The selected row's index. */
  index: number;
  /** Says which row the buttons act on, as in "goal Reading fluency". */
  rowName: string;
  /** The list's Add control, which takes the focus when Delete empties the list. */
  addControlId: string;
  /** The list owner's, which is drawn again by every change of the list. */
  focusAfterRender: FocusAfterRender;
  onDuplicate: () => void;
}

/**
 * Up, Down, Duplicate and Delete for the selected row of a list. The focus stays on a control:
 * on the other move button when a move reaches an end, on the row taking the deleted one's place.
 */
export function SelectedRowButtons<T>({
  list,
  listId,
  index,
  rowName,
  addControlId,
  focusAfterRender,
  onDuplicate,
}: SelectedRowButtonsProps<T>) {
  const upButtonId = `${listId}-move-up`;
  const downButtonId = `${listId}-move-down`;
  return (
    <>
      <Button
        id={upButtonId}
        variant="outline"
        aria-label={`Move ${rowName} up`}
        disabled={index === 0}
        onClick={() => {
          focusAfterRender(upButtonId, downButtonId);
          list.move(index, -1);
        }}
      >
        Up
      </Button>
      <Button
        id={downButtonId}
        variant="outline"
        aria-label={`Move ${rowName} down`}
        disabled={index === list.rows.length - 1}
        onClick={() => {
          focusAfterRender(downButtonId, upButtonId);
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
          const remainingIds = list.rows.slice(1).map((_row, at) => listRowButtonId(listId, at));
          focusAfterRender(...focusIdsAfterRemoval(remainingIds, index, addControlId));
          list.remove(index);
        }}
      >
        Delete
      </Button>
    </>
  );
}
