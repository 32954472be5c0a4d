import { Button, type ButtonVariant } from "../components/Button";
import { removedAt, swapped, withPositions } from "../lists/listEdits";

interface TableColumn {
  title: string;
  position: number;
}

/** Says which column a control of a column row belongs to: "column Date", or "column 3" untitled. */
export function columnNameOf(column: TableColumn, index: number): string {
  return `column ${column.title.trim() || index + 1}`;
}

export interface ColumnRowButtonsProps<T extends TableColumn> {
  columns: readonly T[];
  index: number;
  onChange: (columns: T[]) => void;
  className: string;
  moveVariant: ButtonVariant;
}

/** Move left, Move right and Delete for one column of a table's column list. */
export function ColumnRowButtons<T extends TableColumn>({
  columns,
  index,
  onChange,
  className,
  moveVariant,
}: ColumnRowButtonsProps<T>) {
  const column = columns[index];
  const name = column ? columnNameOf(column, index) : "";
  return (
    <div className={className}>
      <Button
        variant={moveVariant}
        aria-label={`Move left, ${name}`}
        disabled={index === 0}
        onClick={() => {
          onChange(withPositions(swapped(columns, index, index - 1)));
        }}
      >
        Move left
      </Button>
      <Button
        variant={moveVariant}
        aria-label={`Move right, ${name}`}
        disabled={index === columns.length - 1}
        onClick={() => {
          onChange(withPositions(swapped(columns, index, index + 1)));
        }}
      >
        Move right
      </Button>
      <Button
        variant="danger"
        aria-label={`Delete ${name}`}
        onClick={() => {
          onChange(withPositions(removedAt(columns, index)));
        }}
      >
        Delete
      </Button>
    </div>
  );
}
