import type { DataSheetDraft, GoalResponse } from "../../api";
import { Button } from "../../components/Button";
import { SectionCard } from "../../forms/SectionCard";
import { ListRowButton } from "../../lists/ListRowButton";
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
                <ListRowButton
                  current={current}
                  onSelect={() => {
                    onSelect(index);
                  }}
                >
                  <span className="text-xs font-semibold text-[var(--theme-accent)]">
                    Sheet {index + 1}
                  </span>
                  <span className="w-full text-sm font-semibold wrap-anywhere text-[var(--theme-text)]">
                    {sheetLabel(sheet, goals)}
                  </span>
                  <span className="text-xs text-[var(--theme-text-muted)]">
                    {goalCountText(sheet.goal_ids.length)}
                  </span>
                </ListRowButton>
              </li>
            );
          })}
        </ul>
      )}
    </SectionCard>
  );
}
