import type { GoalDraft, ServiceAreaResponse } from "../../api";
import { FormField } from "../../forms/FormField";
import { inputClassName } from "../../forms/inputClasses";
import { PlainTextArea } from "../../forms/PlainTextArea";
import { TextInput } from "../../forms/TextInput";
import { shownSchedule, UNTITLED_AREA, withSchedule } from "./goalDrafts";

/** The editor's first field, where the focus goes when a goal is added. */
export const GOAL_TITLE_FIELD_ID = "goal-title";

const SUMMARY_EXAMPLE = "3 consecutive passages at 80 WPM with 90% accuracy.";

export interface GoalEditorProps {
  goal: GoalDraft;
  serviceAreas: readonly ServiceAreaResponse[];
  onChange: (goal: GoalDraft) => void;
}

// The fields of the selected goal; all are required for the step, none shows a message itself.
export function GoalEditor({ goal, serviceAreas, onChange }: GoalEditorProps) {
  return (
    <div className="flex flex-col gap-4">
      <div className="grid gap-4 xl:grid-cols-2">
        <FormField label="Goal title" htmlFor={GOAL_TITLE_FIELD_ID} required>
          <TextInput
            id={GOAL_TITLE_FIELD_ID}
            value={goal.title}
            onChange={(event) => {
              onChange({ ...goal, title: event.target.value });
            }}
          />
        </FormField>
        <FormField label="Service area" htmlFor="goal-service-area" required>
          <select
            aria-required="true"
            id="goal-service-area"
            className={inputClassName(undefined)}
            value={goal.service_area_id ?? ""}
            onChange={(event) => {
              onChange({ ...goal, service_area_id: event.target.value || null });
            }}
          >
            <option value="">Select a service area</option>
            {serviceAreas.map((area) => (
              <option key={area.id} value={area.id}>
                {area.name.trim() ? area.name : UNTITLED_AREA}
              </option>
            ))}
          </select>
        </FormField>
      </div>
      <FormField
        label="Goal statement"
        htmlFor="goal-statement"
        hint="Enter the goal exactly as it appears in the IEP."
        required
      >
        <PlainTextArea
          id="goal-statement"
          className="min-h-48"
          value={goal.statement}
          onChange={(event) => {
            onChange({ ...goal, statement: event.target.value });
          }}
        />
      </FormField>
      <FormField
        label="Data-sheet summary"
        htmlFor="goal-data-sheet-summary"
        hint={`Condense the measurable target for quick use on progress-monitoring forms. Example: "${SUMMARY_EXAMPLE}"`}
        required
      >
        <PlainTextArea
          id="goal-data-sheet-summary"
          placeholder="Brief measurable target"
          value={goal.data_sheet_summary}
          onChange={(event) => {
            onChange({ ...goal, data_sheet_summary: event.target.value });
          }}
        />
      </FormField>
      <FormField
        label="Collection schedule"
        htmlFor="goal-collection-schedule"
        hint="Examples: weekly, every other Friday, 3 trials per session."
        required
      >
        <TextInput
          id="goal-collection-schedule"
          value={shownSchedule(goal)}
          onChange={(event) => {
            onChange(withSchedule(goal, event.target.value));
          }}
        />
      </FormField>
    </div>
  );
}
