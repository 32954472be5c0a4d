import { Button } from "../../components/Button";
import { ChecklistItemRows } from "../../forms/ChecklistItemRows";
import type { SettingsBodyProps } from "./settingsBodyProps";

const ID_PREFIX = "settings-checklist";
const ADD_ITEM_ID = `${ID_PREFIX}-add`;
const REMOVE_BUTTON = { text: "Delete", variant: "danger" } as const;

export function ObservationChecklistBody({ settings, onChange }: SettingsBodyProps) {
  const items = settings.default_observation_checklist;
  const setItems = (checklist: string[]) => {
    onChange({ ...settings, default_observation_checklist: checklist });
  };

  return (
    <>
      <ChecklistItemRows
        idPrefix={ID_PREFIX}
        addControlId={ADD_ITEM_ID}
        items={items}
        onChange={setItems}
        className="flex flex-col gap-2"
        removeButton={REMOVE_BUTTON}
      />
      <div>
        <Button
          id={ADD_ITEM_ID}
          variant="outline"
          onClick={() => {
            setItems([...items, ""]);
          }}
        >
          Add Item
        </Button>
      </div>
    </>
  );
}
