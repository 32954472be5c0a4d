import type { GoalDraft, ServiceAreaResponse } from "../../api";
import { Button } from "../../components/Button";
import { SectionCard } from "../../forms/SectionCard";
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
                          Goal {index + 1}
                        </span>
                        <span className="w-full text-sm font-semibold break-words text-[var(--theme-text)]">
                          {goals[index]?.title || "Untitled goal"}
                        </span>
                      </button>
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
