import { Button } from "../components/Button";

export interface StepFooterProps {
  onBack: () => void;
  onSaveDraft: () => void;
  onSaveAndContinue: () => void;
  /** Set while the step's client validation has an issue. */
  continueDisabled: boolean;
}

// The moves at the foot of a validated step: back at the left, the two saves at the right.
export function StepFooter({
  onBack,
  onSaveDraft,
  onSaveAndContinue,
  continueDisabled,
}: StepFooterProps) {
  return (
    <footer className="flex flex-wrap items-center justify-between gap-3 border-t border-[var(--theme-border)] pt-4">
      <Button variant="outline" onClick={onBack}>
        Back
      </Button>
      <div className="flex flex-wrap items-center gap-3">
        <Button variant="outline" onClick={onSaveDraft}>
          Save Draft
        </Button>
        <Button disabled={continueDisabled} onClick={onSaveAndContinue}>
          Save &amp; Continue
        </Button>
      </div>
    </footer>
  );
}
