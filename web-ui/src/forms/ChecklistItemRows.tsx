import { Button, type ButtonVariant } from "../components/Button";
import { removedAt, replacedAt } from "../lists/listEdits";
import { inputClassName } from "./inputClasses";

// An item is one line of text, as a text box keeps it; it wraps in its box to be read whole.
const LINE_BREAKS = /[\r\n]/g;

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
    <ul role="list" className={className}>
      {items.map((item, index) => (
        // Items are bare texts and may repeat, so their place is their key.
        <li key={index} className="flex items-start gap-2">
          <textarea
            aria-label={`Checklist item ${index + 1}`}
            rows={1}
            className={inputClassName("resize-none [field-sizing:content]")}
            value={item}
            onKeyDown={(event) => {
              if (event.key === "Enter") event.preventDefault();
            }}
            onChange={(event) => {
              onChange(replacedAt(items, index, event.target.value.replace(LINE_BREAKS, "")));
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
