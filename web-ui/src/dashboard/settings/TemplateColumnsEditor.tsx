import type { DataSheetColumnDraft, DataSheetColumnType } from "../../api";
import {
  COLUMN_TYPE_OPTIONS,
  COLUMN_WIDTH_OPTIONS,
  CUSTOM_COLUMN_WIDTH,
  columnWidthChoice,
} from "../../catalogue";
import { Button } from "../../components/Button";
import { useFocusAfterRender } from "../../components/useFocusAfterRender";
import { ColumnRowButtons } from "../../forms/ColumnRowButtons";
import { TextInput } from "../../forms/TextInput";
import { SettingsSelect } from "./SettingsSelect";
import { replacedAt } from "../../lists/listEdits";

const ID_PREFIX = "settings-template";
const ADD_COLUMN_ID = `${ID_PREFIX}-add-column`;
const CUSTOM_WIDTH_OPTION = { value: CUSTOM_COLUMN_WIDTH, label: "Custom" };

function newColumn(position: number): DataSheetColumnDraft {
  return {
    id: `column_${Date.now()}`,
    title: "New Column",
    column_type: "text",
    position,
    width_percent: null,
  };
}

export interface TemplateColumnsEditorProps {
  columns: DataSheetColumnDraft[];
  onChange: (columns: DataSheetColumnDraft[]) => void;
}

export function TemplateColumnsEditor({ columns, onChange }: TemplateColumnsEditorProps) {
  const focusAfterRender = useFocusAfterRender();
  const update = (index: number, column: DataSheetColumnDraft) => {
    onChange(replacedAt(columns, index, column));
  };

  return (
    <section
      aria-labelledby="settings-template-columns"
      className="flex flex-col gap-3 rounded-xl border border-[var(--theme-border)] p-4"
    >
      <div className="flex flex-wrap items-start justify-between gap-2">
        <div>
          <h3 id="settings-template-columns" className="font-semibold">
            Template Columns
          </h3>
          <p className="text-sm text-[var(--theme-text-muted)]">
            These columns copy into new data sheets that use this template.
          </p>
        </div>
        <Button
          id={ADD_COLUMN_ID}
          variant="outline"
          onClick={() => {
            onChange([...columns, newColumn(columns.length)]);
          }}
        >
          Add Column
        </Button>
      </div>
      <ul role="list" className="flex flex-col gap-2">
        {columns.map((column, index) => {
          const widthChoice = columnWidthChoice(column.width_percent);
          const widthOptions =
            widthChoice === CUSTOM_COLUMN_WIDTH
              ? [...COLUMN_WIDTH_OPTIONS, CUSTOM_WIDTH_OPTION]
              : COLUMN_WIDTH_OPTIONS;
          // Every column has these fields: their names say which column, by its number.
          const number = index + 1;
          return (
            <li
              key={column.id}
              className="grid grid-cols-1 items-center gap-2 rounded-lg bg-[var(--theme-surface-muted)] p-2 sm:grid-cols-[minmax(0,1fr)_8rem_8rem] lg:grid-cols-[minmax(8rem,2fr)_minmax(6rem,1fr)_minmax(6rem,1fr)_auto]"
            >
              <TextInput
                aria-label={`Column title of column ${number}`}
                value={column.title}
                onChange={(event) => {
                  update(index, { ...column, title: event.target.value });
                }}
              />
              <SettingsSelect
                aria-label={`Column type of column ${number}`}
                value={column.column_type}
                options={COLUMN_TYPE_OPTIONS}
                onValueChange={(value) => {
                  update(index, { ...column, column_type: value as DataSheetColumnType });
                }}
              />
              <SettingsSelect
                aria-label={`Column width percent of column ${number}`}
                value={widthChoice}
                options={widthOptions}
                onValueChange={(value) => {
                  const option = COLUMN_WIDTH_OPTIONS.find((entry) => entry.value === value);
                  // "Custom" stands for the width the column already has.
                  if (option) update(index, { ...column, width_percent: option.width_percent });
                }}
              />
              <ColumnRowButtons
                idPrefix={ID_PREFIX}
                columns={columns}
                index={index}
                onChange={onChange}
                addControlId={ADD_COLUMN_ID}
                focusAfterRender={focusAfterRender}
                className="flex flex-wrap gap-1 sm:col-span-3 lg:col-span-1"
                moveVariant="text"
              />
            </li>
          );
        })}
      </ul>
    </section>
  );
}
