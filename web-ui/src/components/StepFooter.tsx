import { Button } from "./Button";

export interface StepFooterProps {
  onBack: () => void;
  onSaveDraft: () => void;
  onForward: () => void;
  forwardLabel: string;
  forwardDisabled?: boolean;
}

// The step screens' closing row: "Back" at the left, "Save Draft" and the forward button at the right.
export function StepFooter({
  onBack,
  onSaveDraft,
  onForward,
  forwardLabel,
  forwardDisabled = false,
}: StepFooterProps) {
  return (
    <footer className="flex flex-wrap items-center justify-between gap-3 border-t border-[var(--theme-border)] pt-5">
      <Button variant="outline" onClick={onBack}>
        Back
      </Button>
      <div className="flex flex-wrap items-center gap-3">
        <Button variant="outline" onClick={onSaveDraft}>
          Save Draft
        </Button>
        <Button onClick={onForward} disabled={forwardDisabled}>
          {forwardLabel}
        </Button>
      </div>
    </footer>
  );
}
