import type { ReactNode } from "react";
import type { StudentSetupDraft } from "../../api";
import { Button } from "../../components/Button";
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
// once.
export function SupportRowsEditor<K extends SupportRowsField>({
  draft,
  onDraftChange,
  field,
  addLabel,
  newRow,
  emptyText,
  heading,
  intro,
  children,
}: SupportRowsEditorProps<K>) {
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
          variant="outline"
          onClick={() => {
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
                variant="danger"
                aria-label={`Remove ${heading(row, index)}`}
                onClick={() => {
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
