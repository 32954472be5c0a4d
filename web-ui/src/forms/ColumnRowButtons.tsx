import { Button, type ButtonVariant } from "../components/Button";
import { focusIdsAfterRemoval, type FocusAfterRender } from "../components/useFocusAfterRender";
import { removedAt, swapped, withPositions } from "../lists/listEdits";

interface TableColumn {
  id: string;
  title: string;
  position: number;
}

/** Says which column a control of a column row belongs to: "column Date", or "column 3" untitled. */
export function columnNameOf(column: TableColumn, index: number): string {
  return `column ${column.title.trim() || index + 1}`;
}

/** The id of a column's button, such as its "delete" one. */
function columnButtonId(idPrefix: string, column: TableColumn, button: string): string {
  return `${idPrefix}-column-${column.id}-${button}`;
}

export interface ColumnRowButtonsProps<T extends TableColumn> {
  /** Keeps the buttons' ids apart from another column list's. */
  idPrefix: string;
  columns: readonly T[];
  index: number;
  onChange: (columns: T[]) => void;
  /** The list's Add control, which takes the focus when Delete empties the list. */
  addControlId: string;
  /** The list owner's, which is drawn again by every change of the columns. */
  focusAfterRender: FocusAfterRender;
  className: string;
  moveVariant: ButtonVariant;
}

/**
 * Move left, Move right and Delete for one column of a table's column list. The focus stays on a
 * control: on the other move button when a move reaches an end, on the next column's Delete (else
 * the one before, else Add) when the column goes.
 */
export function ColumnRowButtons<T extends TableColumn>({
  idPrefix,
  columns,
  index,
  onChange,
  addControlId,
  focusAfterRender,
  className,
  moveVariant,
}: ColumnRowButtonsProps<T>) {
  const column = columns[index];
  if (!column) return null;
  const name = columnNameOf(column, index);
  const leftButtonId = columnButtonId(idPrefix, column, "left");
  const rightButtonId = columnButtonId(idPrefix, column, "right");
  return (
    <div className={className}>
      <Button
        id={leftButtonId}
        variant={moveVariant}
        aria-label={`Move left, ${name}`}
        disabled={index === 0}
        onClick={() => {
          focusAfterRender(leftButtonId, rightButtonId);
          onChange(withPositions(swapped(columns, index, index - 1)));
        }}
      >
        Move left
      </Button>
      <Button
        id={rightButtonId}
        variant={moveVariant}
        aria-label={`Move right, ${name}`}
        disabled={index === columns.length - 1}
        onClick={() => {
          focusAfterRender(rightButtonId, leftButtonId);
          onChange(withPositions(swapped(columns, index, index + 1)));
        }}
      >
        Move right
      </Button>
      <Button
        id={columnButtonId(idPrefix, column, "delete")}
        variant="danger"
        aria-label={`Delete ${name}`}
        onClick={() => {
          const remaining = removedAt(columns, index);
          const remainingIds = remaining.map((other) => columnButtonId(idPrefix, other, "delete"));
          focusAfterRender(...focusIdsAfterRemoval(remainingIds, index, addControlId));
          onChange(withPositions(remaining));
        }}
      >
        Delete
      </Button>
    </div>
  );
}
