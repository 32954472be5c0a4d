import { Button } from "../../components/Button";
import { ChecklistItemRows } from "../../forms/ChecklistItemRows";
import { SectionCard } from "../../forms/SectionCard";

const ID_PREFIX = "observation-checklist";
const ADD_ITEM_ID = `${ID_PREFIX}-add`;
const REMOVE_BUTTON = {
  text: "Remove",
  variant: "text",
  ariaLabel: (itemNumber: number) => `Remove checklist item ${itemNumber}`,
} as const;

export function ChecklistEditor({
  items,
  onChange,
}: {
  items: string[];
  onChange: (items: string[]) => void;
}) {
  return (
    <SectionCard
      title="Things Staff Should Tell the Case Manager"
      description="These bullets appear in the checklist box on the observation section."
    >
      <ChecklistItemRows
        idPrefix={ID_PREFIX}
        addControlId={ADD_ITEM_ID}
        items={items}
        onChange={onChange}
        className="grid gap-2"
        removeButton={REMOVE_BUTTON}
      />
      <Button
        id={ADD_ITEM_ID}
        variant="outline"
        className="mt-3"
        onClick={() => {
          onChange([...items, ""]);
        }}
      >
        Add Bullet
      </Button>
    </SectionCard>
  );
}
