import { Button } from "../../components/Button";
import { TextInput } from "../../forms/TextInput";
import { removedAt, replacedAt } from "./listEdits";
import type { SettingsBodyProps } from "./settingsBodyProps";

export function ObservationChecklistBody({ settings, onChange }: SettingsBodyProps) {
  const items = settings.default_observation_checklist;
  const setItems = (checklist: string[]) => {
    onChange({ ...settings, default_observation_checklist: checklist });
  };

  return (
    <>
      <ul className="flex flex-col gap-2">
        {items.map((item, index) => (
          // Items are bare texts and may repeat, so their place is their key.
          <li key={index} className="flex items-center gap-2">
            <TextInput
              aria-label={`Checklist item ${index + 1}`}
              value={item}
              onChange={(event) => {
                setItems(replacedAt(items, index, event.target.value));
              }}
            />
            <Button
              variant="danger"
              onClick={() => {
                setItems(removedAt(items, index));
              }}
            >
              Delete
            </Button>
          </li>
        ))}
      </ul>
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
