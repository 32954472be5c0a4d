import { useState } from "react";
import { Button } from "../components/Button";
import { ModalDialog } from "../components/ModalDialog";
import { TERMINOLOGY_OPTIONS, type TerminologyKey } from "../terminology/terminologyOptions";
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
      <fieldset className="flex flex-col gap-2">
        <legend className="sr-only">District terminology</legend>
        {TERMINOLOGY_OPTIONS.map((option) => {
          const chosen = choice === option.key;
          return (
            <label
              key={option.key}
              className={
                "flex cursor-pointer items-center gap-3 rounded-xl border px-4 py-3 text-sm " +
                "focus-within:outline-2 focus-within:outline-offset-2 focus-within:outline-[var(--theme-accent)] " +
                (chosen
                  ? "border-[var(--theme-primary)] bg-[var(--theme-primary-soft)]"
                  : "border-[var(--theme-border)] hover:bg-[var(--theme-surface-muted)]")
              }
            >
              <input
                type="radio"
                name="terminology"
                value={option.key}
                checked={chosen}
                onChange={() => {
                  setChoice(option.key);
                }}
                className="size-4 accent-[var(--theme-primary)]"
              />
              <span>
                <strong>{option.acronym}</strong> - {option.fullTitle}
              </span>
            </label>
          );
        })}
      </fieldset>
      <NoticeBox tone="error" text={error} />
    </ModalDialog>
  );
}
