import { useMemo, useRef } from "react";
import { ApiClient } from "../../api";
import { useOpeningDraft } from "../../autosave/useOpeningDraft";
import { useStepAutosave } from "../../autosave/useStepAutosave";
import { Button } from "../../components/Button";
import { useFocusAfterRender } from "../../components/useFocusAfterRender";
import { NoticeBox } from "../../components/NoticeBox";
import { SectionCard } from "../../forms/SectionCard";
import { withSavedIds } from "../../lists/listEdits";
import { SelectedRowButtons } from "../../lists/SelectedRowButtons";
import { useSelectableList } from "../../lists/useSelectableList";
import type { StepScreenProps } from "../../navigation/stepScreenProps";
import { ScreenHeader } from "../../status/ScreenHeader";
import { ValidationPanel } from "../../status/ValidationPanel";
import { validateGoals } from "../../validation/clientValidators";
import { StepFooter } from "../../components/StepFooter";
import { stepTitle } from "../stepTitle";
import { GOAL_TITLE_FIELD_ID, GoalEditor } from "./GoalEditor";
import { GOAL_LIST_ID, GoalList } from "./GoalList";
import { duplicateGoal, goalDraftsOf, newGoal } from "./goalDrafts";

const SAVE_FAILED = "Goals could not be saved.";
const ADD_GOAL_ID = "add-goal";

export function GoalBuilderScreen({
  project,
  onProjectUpdate,
  onBack,
  onContinue,
}: StepScreenProps) {
  const opening = useOpeningDraft(() => goalDraftsOf(project));
  const list = useSelectableList(() => opening);
  const { rows: goals, setRows: setGoals, selected } = list;
  const validation = useMemo(() => validateGoals(goals), [goals]);
  const { status, saveImmediately, errorText } = useStepAutosave({
    project,
    draft: goals,
    storedDraft: goalDraftsOf,
    request: (draft, signal) => ApiClient.saveGoals(project.id, draft, signal),
    failureSentence: SAVE_FAILED,
    onProjectUpdate,
    onSaved: (answer, sent) => {
      // Ids go by position, so they are taken only while the list is still the one that was sent;
      // after an edit the next save names the new rows again.
      setGoals((current) => (current === sent ? withSavedIds(current, answer.goals) : current));
    },
  });

  const goal = selected === null ? undefined : goals[selected];
  const focusAfterRender = useFocusAfterRender();

  function addGoal() {
    list.append(newGoal(project, goals.length));
    focusAfterRender(GOAL_TITLE_FIELD_ID);
  }

  const issuesPanel = useRef<HTMLDivElement>(null);

  async function saveAndContinue() {
    const stored = await saveImmediately();
    if (stored && validation.is_complete) onContinue?.();
    else if (stored) issuesPanel.current?.focus();
  }

  return (
    <div className="flex flex-col gap-6">
      <ScreenHeader
        eyebrow="Step 3 of 7"
        title={stepTitle("Goal Builder", project)}
        description="Enter each annual goal once, assign it to one service area, and preserve the exact educational language."
        status={status}
        actions={
          <Button id={ADD_GOAL_ID} onClick={addGoal}>
            Add Goal
          </Button>
        }
      />
      <NoticeBox tone="error" text={errorText} />
      {/* A flex row, not a grid: WebKit lays a grid's items out afresh on each key typed inside
          them, and the window then repaints every card whole, shadows and all. */}
      <div className="flex flex-col gap-6 lg:flex-row lg:items-start lg:*:min-w-0 lg:*:flex-1 lg:*:first:w-[22rem] lg:*:first:flex-none">
        <GoalList
          goals={goals}
          serviceAreas={project.service_areas}
          selected={selected}
          onSelect={list.select}
          onAdd={addGoal}
        />
        {goal !== undefined && selected !== null ? (
          <SectionCard
            title={`Goal ${selected + 1}`}
            description="Required fields may remain incomplete in a saved draft."
            actions={
              <SelectedRowButtons
                list={list}
                listId={GOAL_LIST_ID}
                addControlId={ADD_GOAL_ID}
                focusAfterRender={focusAfterRender}
                index={selected}
                rowName={`goal ${goal.title.trim() || selected + 1}`}
                onDuplicate={() => {
                  list.append(duplicateGoal(goal, goals.length));
                }}
              />
            }
          >
            <GoalEditor
              goal={goal}
              serviceAreas={project.service_areas}
              onChange={(changed) => {
                list.change(selected, changed);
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
      <ValidationPanel ref={issuesPanel} validation={validation} />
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
