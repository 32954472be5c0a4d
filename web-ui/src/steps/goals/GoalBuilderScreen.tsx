import { useMemo, useState } from "react";
import { ApiClient, type GoalDraft } from "../../api";
import { useStepAutosave } from "../../autosave/useStepAutosave";
import { Button } from "../../components/Button";
import { NoticeBox } from "../../components/NoticeBox";
import { SectionCard } from "../../forms/SectionCard";
import {
  removedAt,
  replacedAt,
  selectionAfterRemoval,
  swapped,
  withPositions,
} from "../../lists/listEdits";
import type { StepScreenProps } from "../../shell/stepScreenProps";
import { ScreenHeader } from "../../status/ScreenHeader";
import { ValidationPanel } from "../../status/ValidationPanel";
import { validateGoals } from "../../validation/clientValidators";
import { StepFooter } from "../../components/StepFooter";
import { stepTitle } from "../stepTitle";
import { GoalEditor } from "./GoalEditor";
import { GoalList } from "./GoalList";
import { duplicateGoal, goalDraftsOf, newGoal, withSavedGoalIds } from "./goalDrafts";

const SAVE_FAILED = "Goals could not be saved.";

export function GoalBuilderScreen({
  project,
  onProjectUpdate,
  onBack,
  onContinue,
}: StepScreenProps) {
  const [goals, setGoals] = useState(() => goalDraftsOf(project));
  const [selected, setSelected] = useState<number | null>(() =>
    project.goals.length > 0 ? 0 : null,
  );
  const validation = useMemo(() => validateGoals(goals), [goals]);
  const { status, saveImmediately, errorText } = useStepAutosave({
    draft: goals,
    request: (draft, signal) => ApiClient.saveGoals(project.id, draft, signal),
    failureSentence: SAVE_FAILED,
    onProjectUpdate,
    onSaved: (answer, sent) => {
      // Ids go by index, so they are taken only while the list is still the one that was sent; after
      // an edit the next save names the new rows again.
      setGoals((current) => (current === sent ? withSavedGoalIds(current, answer.goals) : current));
    },
  });

  const goal = selected === null ? undefined : goals[selected];

  function addGoal() {
    setGoals([...goals, newGoal(project, goals.length)]);
    setSelected(goals.length);
  }

  function changeGoal(index: number, changed: GoalDraft) {
    setGoals(replacedAt(goals, index, changed));
  }

  function moveGoal(index: number, offset: -1 | 1) {
    setGoals(withPositions(swapped(goals, index, index + offset)));
    setSelected(index + offset);
  }

  function duplicate(source: GoalDraft) {
    setGoals([...goals, duplicateGoal(source, goals.length)]);
    setSelected(goals.length);
  }

  function deleteGoal(index: number) {
    const remaining = withPositions(removedAt(goals, index));
    setGoals(remaining);
    setSelected(selectionAfterRemoval(remaining.length, index));
  }

  async function saveAndContinue() {
    await saveImmediately();
    if (validation.is_complete) onContinue?.();
  }

  return (
    <div className="flex flex-col gap-6">
      <ScreenHeader
        eyebrow="Step 3 of 7"
        title={stepTitle("Goal Builder", project)}
        description="Enter each annual goal once, assign it to one service area, and preserve the exact educational language."
        status={status}
        actions={<Button onClick={addGoal}>Add Goal</Button>}
      />
      <NoticeBox tone="error" text={errorText} />
      <div className="grid items-start gap-6 lg:grid-cols-[22rem_minmax(0,1fr)]">
        <GoalList
          goals={goals}
          serviceAreas={project.service_areas}
          selected={selected}
          onSelect={setSelected}
          onAdd={addGoal}
        />
        {goal !== undefined && selected !== null ? (
          <SectionCard
            title={`Goal ${selected + 1}`}
            description="Required fields may remain incomplete in a saved draft."
            actions={
              <>
                <Button
                  variant="outline"
                  disabled={selected === 0}
                  onClick={() => {
                    moveGoal(selected, -1);
                  }}
                >
                  Up
                </Button>
                <Button
                  variant="outline"
                  disabled={selected === goals.length - 1}
                  onClick={() => {
                    moveGoal(selected, 1);
                  }}
                >
                  Down
                </Button>
                <Button
                  variant="outline"
                  onClick={() => {
                    duplicate(goal);
                  }}
                >
                  Duplicate
                </Button>
                <Button
                  variant="danger"
                  onClick={() => {
                    deleteGoal(selected);
                  }}
                >
                  Delete
                </Button>
              </>
            }
          >
            <GoalEditor
              goal={goal}
              serviceAreas={project.service_areas}
              onChange={(changed) => {
                changeGoal(selected, changed);
              }}
            />
          </SectionCard>
        ) : (
          <SectionCard title="Goal editor" description="Select a goal or add a new one to begin.">
            <Button className="w-full py-6 text-base" onClick={addGoal}>
              Add Goal
            </Button>
          </SectionCard>
        )}
      </div>
      <ValidationPanel validation={validation} />
      <StepFooter
        onBack={onBack}
        onSaveDraft={() => void saveImmediately()}
        onForward={() => void saveAndContinue()}
        forwardLabel="Save & Continue"
        forwardDisabled={!validation.is_complete}
      />
    </div>
  );
}
