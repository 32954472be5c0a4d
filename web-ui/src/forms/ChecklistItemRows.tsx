import { Button, type ButtonVariant } from "../components/Button";
import { removedAt, replacedAt } from "../lists/listEdits";
import { TextInput } from "./TextInput";

export interface ChecklistItemRowsProps {
  items: readonly string[];
  onChange: (items: string[]) => void;
  className: string;
  /** Each screen words and styles its remove button its own way. */
  removeButton: {
    text: string;
    variant: ButtonVariant;
    ariaLabel?: (itemNumber: number) => string;
  };
}

/** A checklist's items as text boxes, each with a button that takes it out. */
export function ChecklistItemRows({
  items,
  onChange,
  className,
  removeButton,
}: ChecklistItemRowsProps) {
  return (
    <ul className={className}>
      {items.map((item, index) => (
        // Items are bare texts and may repeat, so their place is their key.
        <li key={index} className="flex items-center gap-2">
          <TextInput
            aria-label={`Checklist item ${index + 1}`}
            value={item}
            onChange={(event) => {
              onChange(replacedAt(items, index, event.target.value));
            }}
          />
          <Button
            variant={removeButton.variant}
            aria-label={removeButton.ariaLabel?.(index + 1)}
            onClick={() => {
              onChange(removedAt(items, index));
            }}
          >
            {removeButton.text}
          </Button>
        </li>
      ))}
    </ul>
  );
}
