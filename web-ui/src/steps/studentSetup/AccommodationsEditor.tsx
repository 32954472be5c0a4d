import { FIELD_MAX_LENGTHS, type AccommodationDraft, type StudentSetupDraft } from "../../api";
import { FormField } from "../../forms/FormField";
import { PlainTextArea } from "../../forms/PlainTextArea";
import { TextInput } from "../../forms/TextInput";
import { inputClassName } from "../../forms/inputClasses";
import { RichTextEditor } from "../../richText/RichTextEditor";
import type { DraftUpdate } from "./draftUpdate";
import { newAccommodation } from "./studentSetupDraft";
import { ACCOMMODATION_CONTENT_AREAS, OTHER_CONTENT_AREA } from "./studentSetupOptions";
import { SupportRowsEditor } from "./SupportRowsEditor";

function accommodationHeading(row: AccommodationDraft): string {
  if (row.content_area !== OTHER_CONTENT_AREA) return row.content_area;
  return row.custom_content_area.trim() || OTHER_CONTENT_AREA;
}

const contentAreaId = (index: number) => `accommodation-area-${index}`;

export function AccommodationsEditor({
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
      field="accommodations"
      addLabel="Add New"
      newRow={(rows) => newAccommodation(rows.length)}
      firstFieldId={contentAreaId}
      emptyText="No accommodation content areas yet."
      heading={accommodationHeading}
      intro={
        <div className="rounded-xl border border-[var(--theme-border)] p-4">
          <label className="flex items-center gap-2 text-sm font-semibold text-[var(--theme-text)]">
            <input
              type="checkbox"
              className="size-4 accent-[var(--theme-primary)]"
              checked={draft.accommodations_parent_strengths_enabled}
              onChange={(event) => {
                const enabled = event.target.checked;
                onDraftChange((current) => ({
                  ...current,
                  accommodations_parent_strengths_enabled: enabled,
                }));
              }}
            />
            Add Parent Perception of Student&apos;s Strengths?
          </label>
          <p className="mt-1 text-xs text-[var(--theme-text-muted)]">
            This appears at the bottom of the accommodations page and is separate from At-a-Glance.
          </p>
          {draft.accommodations_parent_strengths_enabled && (
            <div className="mt-3">
              <FormField
                label="Parent Perception of Student's Strengths"
                htmlFor="parent-strengths"
              >
                <PlainTextArea
                  id="parent-strengths"
                  maxLength={FIELD_MAX_LENGTHS.StudentSetupDraft.accommodations_parent_strengths}
                  value={draft.accommodations_parent_strengths}
                  placeholder="Paste or type parent input about the student's strengths..."
                  onChange={(event) => {
                    const text = event.target.value;
                    onDraftChange((current) => ({
                      ...current,
                      accommodations_parent_strengths: text,
                    }));
                  }}
                />
              </FormField>
            </div>
          )}
        </div>
      }
    >
      {(row, index, change) => (
        <>
          <div className="grid gap-3 md:grid-cols-2">
            <FormField label="Content Area" htmlFor={contentAreaId(index)}>
              <select
                id={contentAreaId(index)}
                className={inputClassName(undefined)}
                value={row.content_area}
                onChange={(event) => {
                  const area = event.target.value;
                  change(
                    area === OTHER_CONTENT_AREA
                      ? { content_area: area }
                      : { content_area: area, custom_content_area: "" },
                  );
                }}
              >
                {ACCOMMODATION_CONTENT_AREAS.map((area) => (
                  <option key={area} value={area}>
                    {area}
                  </option>
                ))}
                {!ACCOMMODATION_CONTENT_AREAS.includes(row.content_area) && (
                  <option value={row.content_area}>{row.content_area}</option>
                )}
              </select>
            </FormField>
            {row.content_area === OTHER_CONTENT_AREA && (
              <FormField label="Custom Content Area" htmlFor={`accommodation-custom-${index}`}>
                <TextInput
                  id={`accommodation-custom-${index}`}
                  maxLength={FIELD_MAX_LENGTHS.AccommodationDraft.custom_content_area}
                  value={row.custom_content_area}
                  placeholder="Example: Transportation"
                  onChange={(event) => {
                    change({ custom_content_area: event.target.value });
                  }}
                />
              </FormField>
            )}
          </div>
          <div className="mt-3 flex flex-col gap-1">
            <label
              htmlFor={`accommodation-text-${index}`}
              className="text-sm font-semibold text-[var(--theme-text)]"
            >
              Accommodations
            </label>
            <RichTextEditor
              id={`accommodation-text-${index}`}
              value={row.text_html}
              textFallback={row.text}
              placeholder="Enter accommodations for this content area..."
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
