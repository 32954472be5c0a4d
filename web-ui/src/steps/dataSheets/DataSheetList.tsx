import type { DataSheetDraft, GoalResponse } from "../../api";
import { Button } from "../../components/Button";
import { SectionCard } from "../../forms/SectionCard";
import { goalCountText, sheetLabel } from "./dataSheetDrafts";

export interface DataSheetListProps {
  sheets: readonly DataSheetDraft[];
  goals: readonly GoalResponse[];
  selected: number | null;
  onSelect: (index: number) => void;
  onAdd: () => void;
}

export function DataSheetList({ sheets, goals, selected, onSelect, onAdd }: DataSheetListProps) {
  return (
    <SectionCard
      title="Data sheet list"
      description="Each sheet references one or more existing goals."
    >
      {sheets.length === 0 ? (
        <div className="flex flex-col items-start gap-3">
          <p className="text-sm text-[var(--theme-text-muted)]">No data sheets created.</p>
          <Button variant="outline" onClick={onAdd}>
            Add the first data sheet
          </Button>
        </div>
      ) : (
        <ul className="flex flex-col gap-2">
          {sheets.map((sheet, index) => {
            const current = index === selected;
            return (
              <li key={index}>
                <button
                  type="button"
                  aria-pressed={current}
                  onClick={() => {
                    onSelect(index);
                  }}
                  className={
                    "flex w-full flex-col items-start rounded-xl border px-3 py-2 text-left transition " +
                    "focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-[var(--theme-accent)] " +
                    (current
                      ? "border-[var(--theme-primary)] bg-[var(--theme-primary-soft)]"
                      : "border-[var(--theme-border)] bg-[var(--theme-surface)] hover:bg-[var(--theme-surface-muted)]")
                  }
                >
                  <span className="text-xs font-semibold text-[var(--theme-accent)]">
                    Sheet {index + 1}
                  </span>
                  <span className="w-full text-sm font-semibold break-words text-[var(--theme-text)]">
                    {sheetLabel(sheet, goals)}
                  </span>
                  <span className="text-xs text-[var(--theme-text-muted)]">
                    {goalCountText(sheet.goal_ids.length)}
                  </span>
                </button>
              </li>
            );
          })}
        </ul>
      )}
    </SectionCard>
  );
}
