import type { DataSheetColumnDraft, DataSheetColumnType } from "../../api";
import {
  COLUMN_TYPE_OPTIONS,
  COLUMN_WIDTH_OPTIONS,
  CUSTOM_COLUMN_WIDTH,
  columnWidthChoice,
} from "../../catalogue";
import { Button } from "../../components/Button";
import { useFocusAfterRender } from "../../components/useFocusAfterRender";
import { FormField } from "../../forms/FormField";
import { inputClassName } from "../../forms/inputClasses";
import { SectionCard } from "../../forms/SectionCard";
import { ColumnRowButtons, columnNameOf } from "../../forms/ColumnRowButtons";
import { TextInput } from "../../forms/TextInput";
import { replacedAt } from "../../lists/listEdits";
import { newColumn } from "./dataSheetDrafts";

export interface TableColumnsCardProps {
  /** Keeps the fields' ids apart from another sheet's. */
  idPrefix: string;
  columns: readonly DataSheetColumnDraft[];
  onChange: (columns: DataSheetColumnDraft[]) => void;
}

export function TableColumnsCard({ idPrefix, columns, onChange }: TableColumnsCardProps) {
  const focusAfterRender = useFocusAfterRender();
  const titleFieldId = (index: number) => `${idPrefix}-column-${index}-title`;
  const addColumnId = `${idPrefix}-add-column`;

  function changeColumn(index: number, changed: DataSheetColumnDraft) {
    onChange(replacedAt(columns, index, changed));
  }

  return (
    <SectionCard
      title="Table columns"
      description="Add, edit, and reorder the blank collection table columns."
      actions={
        <Button
          id={addColumnId}
          variant="outline"
          onClick={() => {
            onChange([...columns, newColumn(columns.length)]);
            focusAfterRender(titleFieldId(columns.length));
          }}
        >
          Add Column
        </Button>
      }
    >
      <ol role="list" className="flex flex-col gap-3">
        {columns.map((column, index) => {
          const fieldId = `${idPrefix}-column-${index}`;
          const widthChoice = columnWidthChoice(column.width_percent);
          // Every column has a "Type" and a "Width": their names say whose they are.
          const columnName = columnNameOf(column, index);
          return (
            <li
              key={column.id}
              className="rounded-xl border border-[var(--theme-border)] bg-[var(--theme-surface-muted)] p-3"
            >
              <div className="grid grid-cols-2 gap-3">
                <div className="col-span-2">
                  <FormField
                    label={`Column ${index + 1} title`}
                    htmlFor={titleFieldId(index)}
                    required
                  >
                    <TextInput
                      id={titleFieldId(index)}
                      placeholder="Column title"
                      value={column.title}
                      onChange={(event) => {
                        changeColumn(index, { ...column, title: event.target.value });
                      }}
                    />
                  </FormField>
                </div>
                <FormField label="Type" htmlFor={`${fieldId}-type`}>
                  <select
                    id={`${fieldId}-type`}
                    aria-label={`Type of ${columnName}`}
                    className={inputClassName(undefined)}
                    value={column.column_type}
                    onChange={(event) => {
                      changeColumn(index, {
                        ...column,
                        column_type: event.target.value as DataSheetColumnType,
                      });
                    }}
                  >
                    {COLUMN_TYPE_OPTIONS.map((option) => (
                      <option key={option.value} value={option.value}>
                        {option.label}
                      </option>
                    ))}
                  </select>
                </FormField>
                <FormField label="Width" htmlFor={`${fieldId}-width`}>
                  <select
                    id={`${fieldId}-width`}
                    aria-label={`Width of ${columnName}`}
                    className={inputClassName(undefined)}
                    value={widthChoice}
                    onChange={(event) => {
                      const option = COLUMN_WIDTH_OPTIONS.find(
                        (entry) => entry.value === event.target.value,
                      );
                      if (option)
                        changeColumn(index, { ...column, width_percent: option.width_percent });
                    }}
                  >
                    {COLUMN_WIDTH_OPTIONS.map((option) => (
                      <option key={option.value} value={option.value}>
                        {option.label}
                      </option>
                    ))}
                    {widthChoice === CUSTOM_COLUMN_WIDTH && (
                      <option value={CUSTOM_COLUMN_WIDTH}>Custom</option>
                    )}
                  </select>
                </FormField>
              </div>
              <ColumnRowButtons
                idPrefix={idPrefix}
                columns={columns}
                index={index}
                onChange={onChange}
                addControlId={addColumnId}
                focusAfterRender={focusAfterRender}
                className="mt-3 flex flex-wrap gap-2"
                moveVariant="outline"
              />
            </li>
          );
        })}
      </ol>
    </SectionCard>
  );
}
