import type { DuplicateOptions } from "../api";
import { DEFAULT_DUPLICATE_OPTIONS, DUPLICATE_OPTION_LABELS } from "../catalogue";
import { Button } from "../components/Button";
import { SectionCard } from "../forms/SectionCard";

const OPTION_ORDER = Object.keys(DEFAULT_DUPLICATE_OPTIONS) as (keyof DuplicateOptions)[];

/** The wizard's first choice, which takes the focus when a card's Duplicate opens the wizard. */
export const DUPLICATE_WIZARD_START_ID = "duplicate-wizard-start";

export interface DuplicateWizardProps {
  projectName: string;
  choices: DuplicateOptions;
  onChoicesChange: (choices: DuplicateOptions) => void;
  onCreate: () => void;
  onCancel: () => void;
}

export function DuplicateWizard({
  projectName,
  choices,
  onChoicesChange,
  onCreate,
  onCancel,
}: DuplicateWizardProps) {
  return (
    <SectionCard
      title="Duplicate wizard"
      description={`Choose what carries forward from ${projectName}.`}
      actions={
        <>
          <Button variant="outline" onClick={onCancel}>
            Cancel
          </Button>
          <Button onClick={onCreate}>Create Copy</Button>
        </>
      }
    >
      <fieldset className="grid grid-cols-1 gap-2 sm:grid-cols-3">
        <legend className="sr-only">What the copy takes over</legend>
        {OPTION_ORDER.map((key, index) => (
          <label key={key} className="flex items-center gap-2 text-sm text-[var(--theme-text)]">
            <input
              id={index === 0 ? DUPLICATE_WIZARD_START_ID : undefined}
              type="checkbox"
              checked={choices[key]}
              onChange={(event) => {
                onChoicesChange({ ...choices, [key]: event.target.checked });
              }}
              className="size-4 accent-[var(--theme-primary)]"
            />
            {DUPLICATE_OPTION_LABELS[key]}
          </label>
        ))}
      </fieldset>
    </SectionCard>
  );
}
