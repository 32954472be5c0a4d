import { useState, type SyntheticEvent } from "react";
import { Button } from "../../components/Button";
import { ModalDialog } from "../../components/ModalDialog";
import { FormField } from "../../forms/FormField";
import { TextInput } from "../../forms/TextInput";

const FORM_ID = "palette-name-form";

// Asks the name of a new palette; it takes the editor's colours.
export function PaletteNameDialog({
  onAdd,
  onCancel,
}: {
  onAdd: (name: string) => void;
  onCancel: () => void;
}) {
  const [name, setName] = useState("");
  const canAdd = name.trim() !== "";

  function submit(event: SyntheticEvent) {
    event.preventDefault();
    if (canAdd) onAdd(name);
  }

  return (
    <ModalDialog
      title="Add New Palette"
      description="The new palette starts with the colors shown in the editor."
      width="narrow"
      onClose={onCancel}
      footer={
        <>
          <Button variant="outline" onClick={onCancel}>
            Cancel
          </Button>
          <Button type="submit" form={FORM_ID} disabled={!canAdd}>
            Add Palette
          </Button>
        </>
      }
    >
      <form id={FORM_ID} onSubmit={submit}>
        <FormField label="Palette name" htmlFor="new-palette-name" required>
          <TextInput
            data-autofocus
            id="new-palette-name"
            value={name}
            onChange={(event) => {
              setName(event.target.value);
            }}
          />
        </FormField>
      </form>
    </ModalDialog>
  );
}
