import type { BehaviorPlanSectionDraft, StudentSetupDraft } from "../../api";
import { Button } from "../../components/Button";
import { FormField } from "../../forms/FormField";
import { TextInput } from "../../forms/TextInput";
import { RichTextEditor } from "../../richText/RichTextEditor";
import type { DraftUpdate } from "./draftUpdate";
import { EmptyListText, RowPanel } from "./RowPanel";
import { changedRow, newBehaviorPlanSection, removedRow } from "./studentSetupDraft";
import { STANDARD_BEHAVIOR_PLAN_SECTIONS } from "./studentSetupOptions";

const SECTION_NAMES_LIST_ID = "behavior-plan-section-names";

export function BehaviorPlanEditor({
  draft,
  onDraftChange,
}: {
  draft: StudentSetupDraft;
  onDraftChange: DraftUpdate;
}) {
  function changeRow(index: number, change: Partial<BehaviorPlanSectionDraft>) {
    onDraftChange((current) => ({
      ...current,
      behavior_plan_sections: changedRow(current.behavior_plan_sections, index, change),
    }));
  }

  return (
    <div className="flex flex-col gap-4">
      <div>
        <Button
          variant="outline"
          onClick={() => {
            onDraftChange((current) => ({
              ...current,
              behavior_plan_sections: [
                ...current.behavior_plan_sections,
                newBehaviorPlanSection(current.behavior_plan_sections),
              ],
            }));
          }}
        >
          Add New
        </Button>
      </div>
      <datalist id={SECTION_NAMES_LIST_ID}>
        {STANDARD_BEHAVIOR_PLAN_SECTIONS.map((name) => (
          <option key={name} value={name} />
        ))}
      </datalist>
      {draft.behavior_plan_sections.length === 0 ? (
        <EmptyListText>No behavior plan sections yet.</EmptyListText>
      ) : (
        draft.behavior_plan_sections.map((row, index) => (
          <RowPanel
            key={index}
            heading={row.title.trim() || `Behavior plan section ${index + 1}`}
            actions={
              <Button
                variant="danger"
                onClick={() => {
                  onDraftChange((current) => ({
                    ...current,
                    behavior_plan_sections: removedRow(current.behavior_plan_sections, index),
                  }));
                }}
              >
                Remove
              </Button>
            }
          >
            <FormField label="Section Name" htmlFor={`behavior-section-title-${index}`}>
              <TextInput
                id={`behavior-section-title-${index}`}
                list={SECTION_NAMES_LIST_ID}
                maxLength={180}
                value={row.title}
                placeholder="Example: Prevention Strategies"
                onChange={(event) => {
                  changeRow(index, { title: event.target.value });
                }}
              />
            </FormField>
            <div className="mt-3 flex flex-col gap-1">
              <label
                htmlFor={`behavior-section-text-${index}`}
                className="text-sm font-semibold text-[var(--theme-text)]"
              >
                Behavior Plan Content
              </label>
              <RichTextEditor
                id={`behavior-section-text-${index}`}
                className="[&_.rich-text-input]:min-h-72"
                value={row.text_html}
                textFallback={row.text}
                placeholder="Enter details for this behavior plan section..."
                onChange={(html, text) => {
                  changeRow(index, { text_html: html, text });
                }}
              />
            </div>
          </RowPanel>
        ))
      )}
    </div>
  );
}
