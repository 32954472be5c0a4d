import type { Ref } from "react";
import type { StepValidation } from "../api";

// What a step still lacks. Save & Continue that stays on the step moves the focus to the list
// (through `ref`), so that it is read out at the moment it matters, and not at every keystroke.
export function ValidationPanel({
  validation,
  completeMessage = "This step is complete.",
  ref,
}: {
  validation: StepValidation;
  completeMessage?: string;
  ref?: Ref<HTMLDivElement>;
}) {
  if (validation.is_complete) {
    return (
      <div className="rounded-xl border border-emerald-200 bg-emerald-50 px-4 py-3 text-sm text-emerald-900">
        {completeMessage}
      </div>
    );
  }
  return (
    <div
      ref={ref}
      tabIndex={-1}
      className="rounded-xl border border-amber-200 bg-amber-50 px-4 py-3 text-sm text-amber-900"
    >
      <p className="font-semibold">Before continuing</p>
      <ul className="mt-2 list-disc space-y-1 pl-5">
        {validation.issues.map((issue, index) => (
          <li key={`${issue.field}-${index}`}>{issue.message}</li>
        ))}
      </ul>
    </div>
  );
}
