import type { DataSheetDraft, GoalResponse } from "../../api";
import { RowListCard } from "../RowListCard";
import { goalCountText, sheetLabel } from "./dataSheetDrafts";

/** Names the list's rows, which the editor's buttons give the focus to. */
export const DATA_SHEET_LIST_ID = "data-sheet-list";

export interface DataSheetListProps {
  sheets: readonly DataSheetDraft[];
  goals: readonly GoalResponse[];
  selected: number | null;
  onSelect: (index: number) => void;
  onAdd: () => void;
}

export function DataSheetList({ sheets, goals, selected, onSelect, onAdd }: DataSheetListProps) {
  return (
    <RowListCard
      listId={DATA_SHEET_LIST_ID}
      title="Data sheet list"
      description="Each sheet references one or more existing goals."
      items={sheets}
      emptyText="No data sheets created."
      addFirstLabel="Add the first data sheet"
      onAdd={onAdd}
      row={(sheet, index) => ({
        label: `Sheet ${index + 1}`,
        title: sheetLabel(sheet, goals),
        detail: goalCountText(sheet.goal_ids.length),
      })}
      selected={selected}
      onSelect={onSelect}
    />
  );
}
