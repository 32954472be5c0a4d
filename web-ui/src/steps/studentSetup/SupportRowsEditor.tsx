import type { ReactNode } from "react";
import type { StudentSetupDraft } from "../../api";
import { Button } from "../../components/Button";
import { focusIdsAfterRemoval, useFocusAfterRender } from "../../components/useFocusAfterRender";
import type { DraftUpdate } from "./draftUpdate";
import { EmptyListText, RowPanel } from "./RowPanel";
import { changedRow, removedRow } from "./studentSetupDraft";

/** The draft's lists that a support dialog edits. */
export type SupportRowsField =
  "accommodations" | "behavior_plan_sections" | "related_service_providers";
type RowOf<K extends SupportRowsField> = StudentSetupDraft[K][number];

export interface SupportRowsEditorProps<K extends SupportRowsField> {
  draft: StudentSetupDraft;
  onDraftChange: DraftUpdate;
  field: K;
  addLabel: string;
  /** The row "Add" appends to the rows there are. */
  newRow: (rows: readonly RowOf<K>[]) => RowOf<K>;
  emptyText: string;
  heading: (row: RowOf<K>, index: number) => string;
  /** The id of a row's first field, which takes the focus when "Add" brings the row. */
  firstFieldId: (index: number) => string;
  /** What stands between the add button and the rows. */
  intro?: ReactNode;
  /** A row's fields; `change` merges into the row and renumbers the positions. */
  children: (
    row: RowOf<K>,
    index: number,
    change: (change: Partial<RowOf<K>>) => void,
  ) => ReactNode;
}

// The body of a support dialog: "Add" above one panel per row, each with its "Remove" that acts at
// once. "Add" gives the focus to the new row's first field; "Remove" to the Remove of the row now
// in its place, else of the one before, else to "Add".
export function SupportRowsEditor<K extends SupportRowsField>({
  draft,
  onDraftChange,
  field,
  addLabel,
  newRow,
  emptyText,
  heading,
  firstFieldId,
  intro,
  children,
}: SupportRowsEditorProps<K>) {
  const focusAfterRender = useFocusAfterRender();
  const addButtonId = `${field}-add`;
  const removeButtonId = (index: number) => `${field}-${index}-remove`;

  function changeRows(change: (rows: readonly RowOf<K>[]) => RowOf<K>[]) {
    onDraftChange((current) => ({
      ...current,
      [field]: change(current[field]),
    }));
  }

  const rows = draft[field] as readonly RowOf<K>[];
  return (
    <div className="flex flex-col gap-4">
      <div>
        <Button
          id={addButtonId}
          variant="outline"
          onClick={() => {
            focusAfterRender(firstFieldId(rows.length));
            changeRows((current) => [...current, newRow(current)]);
          }}
        >
          {addLabel}
        </Button>
      </div>
      {intro}
      {rows.length === 0 ? (
        <EmptyListText>{emptyText}</EmptyListText>
      ) : (
        rows.map((row, index) => (
          <RowPanel
            key={index}
            heading={heading(row, index)}
            actions={
              <Button
                id={removeButtonId(index)}
                variant="danger"
                aria-label={`Remove ${heading(row, index)}`}
                onClick={() => {
                  // The rows go by place: the row taking this one's place takes its ids.
                  const remainingIds = rows.slice(1).map((_row, at) => removeButtonId(at));
                  focusAfterRender(...focusIdsAfterRemoval(remainingIds, index, addButtonId));
                  changeRows((current) => removedRow(current, index));
                }}
              >
                Remove
              </Button>
            }
          >
            {children(row, index, (change) => {
              changeRows((current) => changedRow(current, index, change));
            })}
          </RowPanel>
        ))
      )}
    </div>
  );
}
