import { Button, type ButtonVariant } from "../components/Button";
import { removedAt, swapped, withPositions } from "../lists/listEdits";

export interface ColumnRowButtonsProps<T extends { position: number }> {
  columns: readonly T[];
  index: number;
  onChange: (columns: T[]) => void;
  className: string;
  moveVariant: ButtonVariant;
}

/** Move left, Move right and Delete for one column of a table's column list. */
export function ColumnRowButtons<T extends { position: number }>({
  columns,
  index,
  onChange,
  className,
  moveVariant,
}: ColumnRowButtonsProps<T>) {
  return (
    <div className={className}>
      <Button
        variant={moveVariant}
        disabled={index === 0}
        onClick={() => {
          onChange(withPositions(swapped(columns, index, index - 1)));
        }}
      >
        Move left
      </Button>
      <Button
        variant={moveVariant}
        disabled={index === columns.length - 1}
        onClick={() => {
          onChange(withPositions(swapped(columns, index, index + 1)));
        }}
      >
        Move right
      </Button>
      <Button
        variant="danger"
        onClick={() => {
          onChange(withPositions(removedAt(columns, index)));
        }}
      >
        Delete
      </Button>
    </div>
  );
}
