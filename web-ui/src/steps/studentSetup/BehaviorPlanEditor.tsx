import { FIELD_MAX_LENGTHS, type StudentSetupDraft } from "../../api";
import { FormField } from "../../forms/FormField";
import { TextInput } from "../../forms/TextInput";
import { RichTextEditor } from "../../richText/RichTextEditor";
import type { DraftUpdate } from "./draftUpdate";
import { newBehaviorPlanSection } from "./studentSetupDraft";
import { STANDARD_BEHAVIOR_PLAN_SECTIONS } from "./studentSetupOptions";
import { SupportRowsEditor } from "./SupportRowsEditor";

const SECTION_NAMES_LIST_ID = "behavior-plan-section-names";

const sectionTitleId = (index: number) => `behavior-section-title-${index}`;

export function BehaviorPlanEditor({
  draft,
  onDraftChange,
}: {
  draft: StudentSetupDraft;
  onDraftChange: DraftUpdate;
}) {
  return (
    <SupportRowsEditor
      draft={draft}
      onDraftChange={onDraftChange}
      field="behavior_plan_sections"
      addLabel="Add New"
      newRow={newBehaviorPlanSection}
      firstFieldId={sectionTitleId}
      emptyText="No behavior plan sections yet."
      heading={(row, index) => row.title.trim() || `Behavior plan section ${index + 1}`}
      intro={
        <datalist id={SECTION_NAMES_LIST_ID}>
          {STANDARD_BEHAVIOR_PLAN_SECTIONS.map((name) => (
            <option key={name} value={name} />
          ))}
        </datalist>
      }
    >
      {(row, index, change) => (
        <>
          <FormField label="Section Name" htmlFor={sectionTitleId(index)}>
            <TextInput
              id={sectionTitleId(index)}
              list={SECTION_NAMES_LIST_ID}
              maxLength={FIELD_MAX_LENGTHS.BehaviorPlanSectionDraft.title}
              value={row.title}
              placeholder="Example: Prevention Strategies"
              onChange={(event) => {
                change({ title: event.target.value });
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
                change({ text_html: html, text });
              }}
            />
          </div>
        </>
      )}
    </SupportRowsEditor>
  );
}
