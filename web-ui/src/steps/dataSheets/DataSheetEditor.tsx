import type { DataSheetDraft, GoalResponse } from "../../api";
import { FormField } from "../../forms/FormField";
import { inputClassName } from "../../forms/inputClasses";
import { PlainTextArea } from "../../forms/PlainTextArea";
import { TextInput } from "../../forms/TextInput";
import { GoalAttachmentCard } from "./GoalAttachmentCard";
import { PacketTablePreview } from "./PacketTablePreview";
import { TableColumnsCard } from "./TableColumnsCard";
import {
  applyTemplate,
  attachedGoals,
  attachGoal,
  blankInstanceCountOf,
  templateLabel,
} from "./dataSheetDrafts";

const MAX_BLANK_INSTANCES = 100;
const ID_PREFIX = "data-sheet";
/** The editor's first field, where the focus goes when a sheet is added. */
export const TEMPLATE_FIELD_ID = `${ID_PREFIX}-template`;
const NO_TEMPLATE = "";

export interface DataSheetEditorProps {
  sheet: DataSheetDraft;
  goals: readonly GoalResponse[];
  templates: readonly DataSheetDraft[];
  onChange: (sheet: DataSheetDraft) => void;
}

// The sheet's table settings beside the goal it is attached to and a preview of what prints. The
// title follows the chosen goal and the type comes from the template, so neither has a field here.
export function DataSheetEditor({ sheet, goals, templates, onChange }: DataSheetEditorProps) {
  const attached = attachedGoals(sheet, goals);
  const shownTemplate = templates.findIndex(
    (template) => templateLabel(template) === sheet.template_name,
  );

  return (
    // A flex row, not a grid: WebKit lays a grid's items out afresh on each key typed inside them,
    // and the window then repaints every card whole, shadows and all.
    <div className="flex flex-col gap-5 2xl:flex-row 2xl:items-start 2xl:*:min-w-0 2xl:*:flex-1 2xl:*:last:w-[22rem] 2xl:*:last:flex-none">
      <div className="flex min-w-0 flex-col gap-5">
        <div className="grid gap-4 sm:grid-cols-2">
          <FormField
            label="Choose Template"
            htmlFor={TEMPLATE_FIELD_ID}
            hint="Copies reusable table settings into this sheet."
          >
            <select
              id={TEMPLATE_FIELD_ID}
              className={inputClassName(undefined)}
              value={shownTemplate < 0 ? NO_TEMPLATE : String(shownTemplate)}
              onChange={(event) => {
                const template = templates[Number(event.target.value)];
                if (event.target.value !== NO_TEMPLATE && template)
                  onChange(applyTemplate(sheet, template));
              }}
            >
              <option value={NO_TEMPLATE}>Choose template</option>
              {templates.map((template, index) => (
                <option key={`${template.id ?? ""}-${index}`} value={String(index)}>
                  {templateLabel(template)}
                </option>
              ))}
            </select>
          </FormField>
          <FormField
            label="# of Tables in Packet"
            htmlFor={`${ID_PREFIX}-blank-instances`}
            hint="This repeats the blank table in the final packet without duplicating the data sheet object."
            required
          >
            <TextInput
              id={`${ID_PREFIX}-blank-instances`}
              type="number"
              min={1}
              max={MAX_BLANK_INSTANCES}
              value={sheet.blank_instance_count}
              onChange={(event) => {
                onChange({
                  ...sheet,
                  blank_instance_count: blankInstanceCountOf(event.target.value),
                });
              }}
            />
          </FormField>
        </div>
        <TableColumnsCard
          idPrefix={ID_PREFIX}
          columns={sheet.columns}
          onChange={(columns) => {
            onChange({ ...sheet, columns });
          }}
        />
        <FormField label="Notes for staff" htmlFor={`${ID_PREFIX}-notes`}>
          <PlainTextArea
            id={`${ID_PREFIX}-notes`}
            placeholder="Optional directions for collecting consistent data."
            value={sheet.notes}
            onChange={(event) => {
              onChange({ ...sheet, notes: event.target.value });
            }}
          />
        </FormField>
      </div>
      <div className="flex min-w-0 flex-col gap-5">
        <GoalAttachmentCard
          idPrefix={ID_PREFIX}
          goals={goals}
          attached={attached}
          firstGoalId={sheet.goal_ids[0]}
          onChoose={(goal) => {
            onChange(attachGoal(sheet, goal));
          }}
        />
        <PacketTablePreview sheet={sheet} attached={attached} />
      </div>
    </div>
  );
}
