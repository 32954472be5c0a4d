import type { GoalDraft, ServiceAreaResponse } from "../../api";
import { RowListCard } from "../RowListCard";
import { goalGroups } from "./goalDrafts";

/** Names the list's rows, which the editor's buttons give the focus to. */
export const GOAL_LIST_ID = "goal-list";

export interface GoalListProps {
  goals: readonly GoalDraft[];
  serviceAreas: readonly ServiceAreaResponse[];
  selected: number | null;
  onSelect: (index: number) => void;
  onAdd: () => void;
}

export function GoalList({ goals, serviceAreas, selected, onSelect, onAdd }: GoalListProps) {
  return (
    <RowListCard
      listId={GOAL_LIST_ID}
      title="Goal list"
      description="Goals are grouped by their service area."
      items={goals}
      emptyText="No goals entered."
      addFirstLabel="Add the first goal"
      onAdd={onAdd}
      groups={goalGroups(goals, serviceAreas).map((group) => ({
        key: group.key,
        heading: group.heading,
        indexes: group.goalIndexes,
      }))}
      row={(goal, index) => ({
        label: `Goal ${index + 1}`,
        title: goal.title || "Untitled goal",
      })}
      selected={selected}
      onSelect={onSelect}
    />
  );
}
