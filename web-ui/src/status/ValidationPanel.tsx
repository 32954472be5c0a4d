import type { StepValidation } from "../api";

export function ValidationPanel({
  validation,
  completeMessage = "This step is complete.",
}: {
  validation: StepValidation;
  completeMessage?: string;
}) {
  if (validation.is_complete) {
    return (
      <div className="rounded-xl border border-emerald-200 bg-emerald-50 px-4 py-3 text-sm text-emerald-900">
        {completeMessage}
      </div>
    );
  }
  return (
    <div className="rounded-xl border border-amber-200 bg-amber-50 px-4 py-3 text-sm text-amber-900">
      <p className="font-semibold">Before continuing</p>
      <ul className="mt-2 list-disc space-y-1 pl-5">
        {validation.issues.map((issue, index) => (
          <li key={`${issue.field}-${index}`}>{issue.message}</li>
        ))}
      </ul>
    </div>
  );
}
