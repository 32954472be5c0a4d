import { useContext, useState } from "react";
import type { ProjectDetail } from "../api";
import { StepFrameContext } from "../status/stepStatusContext";
import { newestProject, rememberProject, useRememberedProject } from "./newestProject";
import { stepPartKey, useOpeningDraft } from "./useOpeningDraft";
import { useAutosaveController } from "./useAutosaveController";
import { notSavedText, saveFailureText } from "./useStepAutosave";

export interface QueuedChoiceOptions<T> {
  project: ProjectDetail;
  /** Names the part of the step's project the choice saves; a newer choice replaces an older one. */
  part: string;
  /** The part's PUT request; the signal aborts it. */
  request: (choice: T, signal: AbortSignal, newest: ProjectDetail) => Promise<ProjectDetail>;
  onProjectUpdate: (project: ProjectDetail) => void;
  onStored: (choice: T) => void;
  /** The failure's line, the page's own sentence when the backend did not answer. */
  onFailed: (choice: T, text: string) => void;
  failureSentence: string;
}

export interface QueuedChoice<T> {
  /** The choice of the part not stored yet when the screen opened (a closed screen's). */
  opening: T | null;
  /** Saves `choice` at once, through the page's queue of saves. */
  choose: (choice: T) => void;
}

/**
 * A choice that is saved as soon as it is made, kept like a step's draft: a choice that got no
 * answer is retried, a closing screen's choice is still sent, and a newer choice of the same part
 * cancels an older one.
 */
export function useQueuedChoice<T>({
  project,
  part,
  request,
  onProjectUpdate,
  onStored,
  onFailed,
  failureSentence,
}: QueuedChoiceOptions<T>): QueuedChoice<T> {
  const frame = useContext(StepFrameContext);
  const opening = useOpeningDraft<T | null>(() => null, part);
  const [choice, setChoice] = useState<T | null>(opening);
  useRememberedProject(project);

  async function save(sent: T | null, signal: AbortSignal) {
    if (sent === null) return;
    let answer: ProjectDetail;
    try {
      answer = await request(sent, signal, newestProject(project));
    } catch (failure) {
      if (!signal.aborted) onFailed(sent, saveFailureText(failure, failureSentence));
      throw failure;
    }
    if (signal.aborted) return;
    rememberProject(answer);
    onProjectUpdate(answer);
    onStored(sent);
  }

  useAutosaveController({
    value: choice,
    save,
    delayMs: 0,
    saveKey: frame ? stepPartKey(frame.saveKey, part) : undefined,
    // A choice the backend refused is not sent again: its line shows as it would have then.
    onRefusal: (refusal, draftKept, refused) => {
      const text = draftKept ? saveFailureText(refusal, failureSentence) : notSavedText(refusal);
      onFailed(refused as T, text);
    },
  });
  return { opening, choose: setChoice };
}
