import type { GoalResponse } from "../../api";
import { FormField } from "../../forms/FormField";
import { inputClassName } from "../../forms/inputClasses";
import { SectionCard } from "../../forms/SectionCard";

export interface GoalAttachmentCardProps {
  idPrefix: string;
  goals: readonly GoalResponse[];
  /** The attached goals that the project has. */
  attached: readonly GoalResponse[];
  firstGoalId: string | undefined;
  onChoose: (goal: GoalResponse | undefined) => void;
}

// The goal text shown here is read from the Goal Builder's goals, never copied into the sheet.
export function GoalAttachmentCard({
  idPrefix,
  goals,
  attached,
  firstGoalId,
  onChoose,
}: GoalAttachmentCardProps) {
  const fieldId = `${idPrefix}-goal`;
  const shown = goals.some((goal) => goal.id === firstGoalId) ? firstGoalId : "";
  return (
    <SectionCard title="Attach goal" description="Summaries are pulled from Goal Builder.">
      <FormField label="Goal" htmlFor={fieldId} required>
        <select
          aria-required="true"
          id={fieldId}
          className={inputClassName(undefined)}
          value={shown}
          onChange={(event) => {
            onChoose(goals.find((goal) => goal.id === event.target.value));
          }}
        >
          <option value="">Choose a goal</option>
          {goals.map((goal) => (
            <option key={goal.id} value={goal.id}>
              {goal.title || "Untitled goal"}
            </option>
          ))}
        </select>
      </FormField>
      {attached.length > 0 && (
        <ul role="list" className="mt-3 flex flex-col gap-2">
          {attached.map((goal) => (
            <li
              key={goal.id}
              className="rounded-xl border border-[var(--theme-border)] bg-[var(--theme-surface-muted)] px-3 py-2"
            >
              <p className="text-sm font-semibold wrap-anywhere text-[var(--theme-text)]">
                {goal.title || "Untitled goal"}
              </p>
              <p className="mt-1 text-sm wrap-anywhere whitespace-pre-line text-[var(--theme-text-muted)]">
                {goal.data_sheet_summary || "No data-sheet summary entered."}
              </p>
            </li>
          ))}
        </ul>
      )}
    </SectionCard>
  );
}
