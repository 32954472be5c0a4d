import type { DataSheetColumnDraft, DataSheetColumnType, DataSheetDraft } from "../../api";
import { COLUMN_TYPE_OPTIONS } from "../../catalogue";
import { Button } from "../../components/Button";
import { focusIdsAfterRemoval, useFocusAfterRender } from "../../components/useFocusAfterRender";
import { FormField } from "../../forms/FormField";
import { inputClassName } from "../../forms/inputClasses";
import { PlainTextArea } from "../../forms/PlainTextArea";
import { SectionCard } from "../../forms/SectionCard";
import { TextInput } from "../../forms/TextInput";
import { newFormColumn, withoutColumn } from "./observationDraft";

const ADD_COLUMN_ID = "observation-add-column";
const deleteButtonId = (column: DataSheetColumnDraft) => `observation-column-${column.id}-delete`;

export function ObservationFormEditor({
  form,
  onChange,
}: {
  form: DataSheetDraft;
  onChange: (form: DataSheetDraft) => void;
}) {
  const focusAfterRender = useFocusAfterRender();

  function setColumns(columns: DataSheetColumnDraft[]) {
    onChange({ ...form, columns });
  }

  function setColumn(index: number, change: Partial<DataSheetColumnDraft>) {
    setColumns(form.columns.map((entry, at) => (at === index ? { ...entry, ...change } : entry)));
  }

  return (
    <SectionCard
      title="Observation form editor"
      description="Configure the staff observation table that appears when the observation page is enabled."
    >
      <div className="grid gap-4">
        <div className="grid gap-4 md:grid-cols-2">
          <FormField label="Title" htmlFor="observation-form-title">
            <TextInput
              id="observation-form-title"
              value={form.title}
              onChange={(event) => {
                onChange({ ...form, title: event.target.value });
              }}
            />
          </FormField>
          <FormField label="Use / schedule" htmlFor="observation-form-schedule">
            <TextInput
              id="observation-form-schedule"
              value={form.collection_schedule}
              onChange={(event) => {
                onChange({ ...form, collection_schedule: event.target.value });
              }}
            />
          </FormField>
        </div>
        <FormField label="Staff directions" htmlFor="observation-form-notes">
          <PlainTextArea
            id="observation-form-notes"
            value={form.notes}
            onChange={(event) => {
              onChange({ ...form, notes: event.target.value });
            }}
          />
        </FormField>
        <SectionCard
          title="Columns"
          className="bg-[var(--theme-background)] shadow-none"
          actions={
            <Button
              id={ADD_COLUMN_ID}
              variant="outline"
              onClick={() => {
                setColumns([...form.columns, newFormColumn(form.columns.length)]);
              }}
            >
              Add Column
            </Button>
          }
        >
          <ul role="list" className="grid gap-3">
            {form.columns.map((entry, index) => (
              <li
                key={entry.id}
                className="grid items-end gap-3 sm:grid-cols-[minmax(0,1fr)_10rem_auto]"
              >
                <FormField
                  label={`Column ${index + 1} title`}
                  htmlFor={`observation-column-${entry.id}`}
                >
                  <TextInput
                    id={`observation-column-${entry.id}`}
                    value={entry.title}
                    onChange={(event) => {
                      setColumn(index, { title: event.target.value });
                    }}
                  />
                </FormField>
                <FormField label="Type" htmlFor={`observation-column-type-${entry.id}`}>
                  <select
                    id={`observation-column-type-${entry.id}`}
                    className={inputClassName(undefined)}
                    value={entry.column_type}
                    onChange={(event) => {
                      setColumn(index, { column_type: event.target.value as DataSheetColumnType });
                    }}
                  >
                    {COLUMN_TYPE_OPTIONS.map((option) => (
                      <option key={option.value} value={option.value}>
                        {option.label}
                      </option>
                    ))}
                  </select>
                </FormField>
                <Button
                  id={deleteButtonId(entry)}
                  variant="danger"
                  aria-label={`Delete column ${index + 1}`}
                  onClick={() => {
                    const remaining = withoutColumn(form.columns, index);
                    focusAfterRender(
                      ...focusIdsAfterRemoval(remaining.map(deleteButtonId), index, ADD_COLUMN_ID),
                    );
                    setColumns(remaining);
                  }}
                >
                  Delete
                </Button>
              </li>
            ))}
          </ul>
        </SectionCard>
      </div>
    </SectionCard>
  );
}
