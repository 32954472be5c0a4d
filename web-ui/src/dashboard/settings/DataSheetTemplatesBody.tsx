import type { DataSheetDraft, DataSheetType } from "../../api";
import { SHEET_TYPE_OPTIONS, newDataSheetTemplate } from "../../catalogue";
import { Button } from "../../components/Button";
import { useFocusAfterRender } from "../../components/useFocusAfterRender";
import { FormField } from "../../forms/FormField";
import { PlainTextArea } from "../../forms/PlainTextArea";
import { TextInput } from "../../forms/TextInput";
import { DataSheetTemplatePreview } from "./DataSheetTemplatePreview";
import { SettingsSelect } from "./SettingsSelect";
import { TemplateColumnsEditor } from "./TemplateColumnsEditor";
import { removedAt, replacedAt, withPositions } from "../../lists/listEdits";
import type { SettingsBodyProps } from "./settingsBodyProps";

const UNSET_SHEET_TYPE: DataSheetType = "trial_count";
const ADD_FIRST_TEMPLATE_ID = "settings-add-first-template";
const templateRowId = (index: number) => `settings-template-row-${index}`;

export interface DataSheetTemplatesBodyProps extends SettingsBodyProps {
  shownIndex: number;
  onShownIndexChange: (index: number) => void;
}

function templateLabel(template: DataSheetDraft): string {
  return template.template_name || template.title || "Untitled Template";
}

function columnCount(template: DataSheetDraft): string {
  const count = template.columns.length;
  return `${count} ${count === 1 ? "column" : "columns"}`;
}

export function DataSheetTemplatesBody({
  settings,
  onChange,
  shownIndex,
  onShownIndexChange,
}: DataSheetTemplatesBodyProps) {
  const templates = settings.data_sheet_templates;
  const setTemplates = (dataSheetTemplates: DataSheetDraft[]) => {
    onChange({ ...settings, data_sheet_templates: dataSheetTemplates });
  };
  const focusAfterRender = useFocusAfterRender();

  if (templates.length === 0) {
    return (
      <div className="flex flex-col items-center gap-3 rounded-xl border border-dashed border-[var(--theme-border)] p-8 text-center">
        <p className="text-sm text-[var(--theme-text-muted)]">No data sheet templates yet.</p>
        <Button
          id={ADD_FIRST_TEMPLATE_ID}
          onClick={() => {
            setTemplates([newDataSheetTemplate(0)]);
            onShownIndexChange(0);
          }}
        >
          Add First Template
        </Button>
      </div>
    );
  }

  const index = Math.max(0, Math.min(shownIndex, templates.length - 1));
  const template = templates[index] ?? templates[0];
  if (!template) return null;
  const update = (changes: Partial<DataSheetDraft>) => {
    setTemplates(replacedAt(templates, index, { ...template, ...changes }));
  };

  return (
    <div className="grid gap-4 md:grid-cols-[15rem_minmax(0,1fr)]">
      <nav aria-label="Templates" className="flex flex-col gap-2">
        <Button
          variant="outline"
          onClick={() => {
            setTemplates([...templates, newDataSheetTemplate(templates.length)]);
            onShownIndexChange(templates.length);
          }}
        >
          Add Template
        </Button>
        <ul role="list" className="flex flex-col gap-1">
          {templates.map((entry, at) => (
            <li key={entry.id ?? at}>
              <button
                id={templateRowId(at)}
                type="button"
                aria-current={at === index ? "true" : undefined}
                onClick={() => {
                  onShownIndexChange(at);
                }}
                className={
                  "flex w-full flex-col rounded-xl border px-3 py-2 text-left text-sm " +
                  "focus-visible:outline-2 focus-visible:outline-offset-3 focus-visible:outline-[var(--theme-accent)] " +
                  (at === index
                    ? "border-[var(--theme-primary)] bg-[var(--theme-primary-soft)]"
                    : "border-[var(--theme-border)] hover:bg-[var(--theme-surface-muted)]")
                }
              >
                <span className="text-xs font-semibold tracking-wide text-[var(--theme-text-muted)] uppercase">
                  Template {at + 1}
                </span>
                <span className="font-semibold wrap-anywhere">{templateLabel(entry)}</span>
                <span className="text-xs text-[var(--theme-text-muted)]">{columnCount(entry)}</span>
              </button>
            </li>
          ))}
        </ul>
      </nav>
      <div className="flex min-w-0 flex-col gap-4">
        <div className="grid gap-4 sm:grid-cols-2">
          <FormField label="Template Name" htmlFor="settings-template-name">
            <TextInput
              id="settings-template-name"
              value={template.template_name || template.title}
              onChange={(event) => {
                update({ template_name: event.target.value, title: event.target.value });
              }}
            />
          </FormField>
          <FormField label="Collection Type" htmlFor="settings-template-type">
            <SettingsSelect
              id="settings-template-type"
              value={template.sheet_type ?? UNSET_SHEET_TYPE}
              options={SHEET_TYPE_OPTIONS}
              onValueChange={(value) => {
                update({ sheet_type: value as DataSheetType });
              }}
            />
          </FormField>
        </div>
        <TemplateColumnsEditor
          columns={template.columns}
          onChange={(columns) => {
            update({ columns });
          }}
        />
        <FormField label="Notes For Staff" htmlFor="settings-template-notes">
          <PlainTextArea
            id="settings-template-notes"
            value={template.notes}
            onChange={(event) => {
              update({ notes: event.target.value });
            }}
          />
        </FormField>
        <DataSheetTemplatePreview columns={template.columns} />
        <div>
          <Button
            variant="danger"
            onClick={() => {
              const shownNext = Math.max(0, index - 1);
              // The template shown next, in the list; the empty list's Add when none is left.
              focusAfterRender(templateRowId(shownNext), ADD_FIRST_TEMPLATE_ID);
              setTemplates(withPositions(removedAt(templates, index)));
              onShownIndexChange(shownNext);
            }}
          >
            Delete Template
          </Button>
        </div>
      </div>
    </div>
  );
}
