import { useMemo, useRef, useState } from "react";
import { ApiClient, type AtAGlanceSectionDraft } from "../../api";
import { useOpeningDraft } from "../../autosave/useOpeningDraft";
import { useStepAutosave } from "../../autosave/useStepAutosave";
import { NoticeBox } from "../../components/NoticeBox";
import { replacedAt, swapped, withPositions } from "../../lists/listEdits";
import type { StepScreenProps } from "../../navigation/stepScreenProps";
import { ScreenHeader } from "../../status/ScreenHeader";
import { ValidationPanel } from "../../status/ValidationPanel";
import { validateAtAGlance } from "../../validation/clientValidators";
import { StepFooter } from "../../components/StepFooter";
import { stepTitle } from "../stepTitle";
import { AtAGlancePreview } from "./AtAGlancePreview";
import { AtAGlanceSectionCard } from "./AtAGlanceSectionCard";
import { atAGlanceDraftOf, previewSections } from "./atAGlanceDraft";

const SAVE_FAILED = "Summary could not be saved.";

export function AtAGlanceScreen({ project, onProjectUpdate, onBack, onComplete }: StepScreenProps) {
  const opening = useOpeningDraft(() => atAGlanceDraftOf(project));
  const [sections, setSections] = useState(opening);
  const validation = useMemo(() => validateAtAGlance(sections), [sections]);
  const { status, saveImmediately, errorText } = useStepAutosave({
    project,
    draft: sections,
    storedDraft: atAGlanceDraftOf,
    request: (draft, signal) => ApiClient.saveAtAGlance(project.id, draft, signal),
    failureSentence: SAVE_FAILED,
    onProjectUpdate,
  });

  function replaceSection(index: number, section: AtAGlanceSectionDraft) {
    setSections((current) => replacedAt(current, index, section));
  }

  const issuesPanel = useRef<HTMLDivElement>(null);

  async function saveAndContinue() {
    const stored = await saveImmediately();
    if (stored && validation.is_complete) onComplete?.();
    else if (stored) issuesPanel.current?.focus();
  }

  return (
    <div className="flex flex-col gap-6">
      <ScreenHeader
        eyebrow="Step 2 of 7"
        title={stepTitle("At-a-Glance", project)}
        description="Create a concise, practical summary that educators can read in under one minute."
        status={status}
      />
      <NoticeBox tone="error" text={errorText} />
      {/* A flex row, not a grid: WebKit lays a grid's items out afresh on each key typed inside
          them, and the window then repaints every card whole, shadows and all. */}
      <div className="flex flex-col gap-6 lg:flex-row lg:items-start">
        <div className="flex min-w-0 flex-1 flex-col gap-4">
          {sections.map((section, index) => (
            <AtAGlanceSectionCard
              key={section.id}
              section={section}
              isFirst={index === 0}
              isLast={index === sections.length - 1}
              onChange={(changed) => {
                replaceSection(index, changed);
              }}
              onMove={(offset) => {
                setSections((current) => withPositions(swapped(current, index, index + offset)));
              }}
            />
          ))}
        </div>
        <AtAGlancePreview
          className="lg:sticky lg:top-[calc(var(--step-strip-bottom,0px)+1rem)] lg:w-96 lg:shrink-0"
          studentName={project.student?.name ?? ""}
          schoolYear={project.school_year}
          sections={previewSections(sections)}
        />
      </div>
      <ValidationPanel
        ref={issuesPanel}
        validation={validation}
        completeMessage="The instructional summary is ready."
      />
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
