import type { GoalDraft, ServiceAreaResponse } from "../../api";
import { Button } from "../../components/Button";
import { SectionCard } from "../../forms/SectionCard";
import { ListRowButton } from "../../lists/ListRowButton";
import { goalGroups } from "./goalDrafts";

export interface GoalListProps {
  goals: readonly GoalDraft[];
  serviceAreas: readonly ServiceAreaResponse[];
  selected: number | null;
  onSelect: (index: number) => void;
  onAdd: () => void;
}

export function GoalList({ goals, serviceAreas, selected, onSelect, onAdd }: GoalListProps) {
  return (
    <SectionCard title="Goal list" description="Goals are grouped by their service area.">
      {goals.length === 0 ? (
        <div className="flex flex-col items-start gap-3">
          <p className="text-sm text-[var(--theme-text-muted)]">No goals entered.</p>
          <Button variant="outline" onClick={onAdd}>
            Add the first goal
          </Button>
        </div>
      ) : (
        <div className="flex flex-col gap-4">
          {goalGroups(goals, serviceAreas).map((group) => (
            <section key={group.key} aria-label={group.heading}>
              <h3 className="mb-2 text-xs font-bold tracking-wider text-[var(--theme-text-muted)] uppercase">
                {group.heading}
              </h3>
              <ul className="flex flex-col gap-2">
                {group.goalIndexes.map((index) => {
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
                          Goal {index + 1}
                        </span>
                        <span className="w-full text-sm font-semibold wrap-anywhere text-[var(--theme-text)]">
                          {goals[index]?.title || "Untitled goal"}
                        </span>
                      </ListRowButton>
                    </li>
                  );
                })}
              </ul>
            </section>
          ))}
        </div>
      )}
    </SectionCard>
  );
}
