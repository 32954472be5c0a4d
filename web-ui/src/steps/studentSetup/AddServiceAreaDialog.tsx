import type { SyntheticEvent } from "react";
import { FIELD_MAX_LENGTHS } from "../../api";
import { Button } from "../../components/Button";
import { ModalDialog } from "../../components/ModalDialog";
import { FormField } from "../../forms/FormField";
import { TextInput } from "../../forms/TextInput";

export interface AddServiceAreaDialogProps {
  name: string;
  onNameChange: (name: string) => void;
  onAdd: () => void;
  onCancel: () => void;
  /** The control the focus goes back to: the list that opened the dialog closed with it. */
  returnFocusTo: () => HTMLElement | null;
}

export function AddServiceAreaDialog({
  name,
  onNameChange,
  onAdd,
  onCancel,
  returnFocusTo,
}: AddServiceAreaDialogProps) {
  const canAdd = name.trim() !== "";

  function submit(event: SyntheticEvent) {
    event.preventDefault();
    if (canAdd) onAdd();
  }

  return (
    <ModalDialog
      eyebrow="Service Areas"
      title="Add Service Area"
      description="Add a reusable option to the service area dropdown, then use it for this row."
      width="narrow"
      onClose={onCancel}
      returnFocusTo={returnFocusTo}
      headerActions={
        <Button variant="outline" onClick={onCancel}>
          Close
        </Button>
      }
      footer={
        <>
          <Button variant="outline" onClick={onCancel}>
            Cancel
          </Button>
          <Button type="submit" form="add-service-area-form" disabled={!canAdd}>
            Add Service Area
          </Button>
        </>
      }
    >
      <form id="add-service-area-form" onSubmit={submit}>
        <FormField label="Service area name" htmlFor="new-service-area-name">
          <TextInput
            data-autofocus
            id="new-service-area-name"
            value={name}
            maxLength={FIELD_MAX_LENGTHS.ServiceAreaDraft.name}
            placeholder="Example: Speech/Language"
            onChange={(event) => {
              onNameChange(event.target.value);
            }}
          />
        </FormField>
      </form>
    </ModalDialog>
  );
}
