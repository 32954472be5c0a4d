import { Button } from "../../components/Button";
import { ChecklistItemRows } from "../../forms/ChecklistItemRows";
import type { SettingsBodyProps } from "./settingsBodyProps";

const REMOVE_BUTTON = { text: "Delete", variant: "danger" } as const;

export function ObservationChecklistBody({ settings, onChange }: SettingsBodyProps) {
  const items = settings.default_observation_checklist;
  const setItems = (checklist: string[]) => {
    onChange({ ...settings, default_observation_checklist: checklist });
  };

  return (
    <>
      <ChecklistItemRows
        items={items}
        onChange={setItems}
        className="flex flex-col gap-2"
        removeButton={REMOVE_BUTTON}
      />
      <div>
        <Button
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
