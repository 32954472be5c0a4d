import { Button } from "../components/Button";
import { SectionCard } from "../forms/SectionCard";
import { ListRowButton, listRowButtonId } from "../lists/ListRowButton";

/** Rows of the list under one heading. */
export interface RowListGroup {
  key: string;
  heading: string;
  /** Indexes into the list, in list order. */
  indexes: readonly number[];
}

export interface RowListRow {
  /** The row's number line, such as "Goal 2". */
  label: string;
  title: string;
  detail?: string;
}

export interface RowListCardProps<T> {
  /** Names the rows' ids, which the editor's buttons give the focus to. */
  listId: string;
  title: string;
  description: string;
  items: readonly T[];
  emptyText: string;
  addFirstLabel: string;
  onAdd: () => void;
  /** Without groups the rows stand in list order under no heading. */
  groups?: readonly RowListGroup[];
  row: (item: T, index: number) => RowListRow;
  selected: number | null;
  onSelect: (index: number) => void;
}

// The list beside a step's editor: one button per row that selects it for the editor, or, while
// the list is empty, a button that adds the first row.
export function RowListCard<T>({
  listId,
  title,
  description,
  items,
  emptyText,
  addFirstLabel,
  onAdd,
  groups,
  row,
  selected,
  onSelect,
}: RowListCardProps<T>) {
  function rows(indexes: readonly number[]) {
    return (
      <ul role="list" className="flex flex-col gap-2">
        {indexes.map((index) => {
          const item = items[index];
          if (item === undefined) return null;
          const shown = row(item, index);
          return (
            <li key={index}>
              <ListRowButton
                id={listRowButtonId(listId, index)}
                current={index === selected}
                onSelect={() => {
                  onSelect(index);
                }}
              >
                <span className="text-xs font-semibold text-[var(--theme-accent)]">
                  {shown.label}
                </span>
                <span className="w-full text-sm font-semibold wrap-anywhere text-[var(--theme-text)]">
                  {shown.title}
                </span>
                {shown.detail !== undefined && (
                  <span className="text-xs text-[var(--theme-text-muted)]">{shown.detail}</span>
                )}
              </ListRowButton>
            </li>
          );
        })}
      </ul>
    );
  }

  return (
    <SectionCard title={title} description={description}>
      {items.length === 0 ? (
        <div className="flex flex-col items-start gap-3">
          <p className="text-sm text-[var(--theme-text-muted)]">{emptyText}</p>
          <Button variant="outline" onClick={onAdd}>
            {addFirstLabel}
          </Button>
        </div>
      ) : !groups ? (
        rows(items.map((_item, index) => index))
      ) : (
        <div className="flex flex-col gap-4">
          {groups.map((group) => (
            <section key={group.key} aria-label={group.heading}>
              <h3 className="mb-2 text-xs font-bold tracking-wider text-[var(--theme-text-muted)] uppercase">
                {group.heading}
              </h3>
              {rows(group.indexes)}
            </section>
          ))}
        </div>
      )}
    </SectionCard>
  );
}
