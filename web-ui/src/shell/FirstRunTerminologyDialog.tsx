import { useState } from "react";
import { Button } from "../components/Button";
import { ModalDialog } from "../components/ModalDialog";
import { TerminologyChoices } from "../terminology/TerminologyChoices";
import type { TerminologyKey } from "../terminology/terminologyOptions";
import { NoticeBox } from "../components/NoticeBox";

export interface FirstRunTerminologyDialogProps {
  saving: boolean;
  error: string;
  onContinue: (key: TerminologyKey) => void;
}

export function FirstRunTerminologyDialog({
  saving,
  error,
  onContinue,
}: FirstRunTerminologyDialogProps) {
  const [choice, setChoice] = useState<TerminologyKey | null>(null);

  // No onClose: the dialog closes only by saving a choice.
  return (
    <ModalDialog
      eyebrow="Welcome to Vellora"
      title="Which abbreviation does the district use?"
      description="Your choice changes the product name and terminology shown throughout the app and generated packets. You can change it later in Application Settings."
      width="narrow"
      footer={
        <Button
          disabled={choice === null || saving}
          onClick={() => {
            if (choice) onContinue(choice);
          }}
        >
          {saving ? "Saving..." : "Continue"}
        </Button>
      }
    >
      <TerminologyChoices
        name="terminology"
        legend="District terminology"
        legendHidden
        chosen={choice}
        onChoose={setChoice}
      />
      <NoticeBox tone="error" text={error} />
    </ModalDialog>
  );
}
