import { Button, type ButtonVariant } from "../components/Button";
import { focusIdsAfterRemoval, useFocusAfterRender } from "../components/useFocusAfterRender";
import { removedAt, replacedAt } from "../lists/listEdits";
import { inputClassName } from "./inputClasses";

// An item is one line of text, as a text box keeps it; it wraps in its box to be read whole.
const LINE_BREAKS = /[\r\n]/g;

export interface ChecklistItemRowsProps {
  /** Keeps the remove buttons' ids apart from another list's. */
  idPrefix: string;
  /** The list's Add control, which takes the focus when the last item goes. */
  addControlId: string;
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

/**
 * A checklist's items as text boxes, each with a button that takes it out and hands the focus to
 * the remove button of the item now in its place, else of the one before, else to Add.
 */
export function ChecklistItemRows({
  idPrefix,
  addControlId,
  items,
  onChange,
  className,
  removeButton,
}: ChecklistItemRowsProps) {
  const focusAfterRender = useFocusAfterRender();
  const removeButtonId = (index: number) => `${idPrefix}-item-${index}-remove`;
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
            id={removeButtonId(index)}
            variant={removeButton.variant}
            aria-label={removeButton.ariaLabel?.(index + 1)}
            onClick={() => {
              const remainingIds = items.slice(1).map((_item, at) => removeButtonId(at));
              focusAfterRender(...focusIdsAfterRemoval(remainingIds, index, addControlId));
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
