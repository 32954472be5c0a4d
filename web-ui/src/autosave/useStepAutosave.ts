import { useState } from "react";
import type { ProjectDetail } from "../api";
import { errorMessage } from "../errors/errorMessage";
import { useAutosaveController, type AutosaveController } from "./useAutosaveController";

/** Every step screen saves its whole step this long after the last change. */
export const STEP_AUTOSAVE_DELAY_MS = 850;

export interface StepAutosaveOptions<T> {
  draft: T;
  /** The step's PUT request; the signal aborts it. */
  request: (draft: T, signal: AbortSignal) => Promise<ProjectDetail>;
  /** Shown when a failure carries no message of its own. */
  failureSentence: string;
  onProjectUpdate: (project: ProjectDetail) => void;
  /** Runs after a save that was not cancelled, with the answer and the draft that was sent. */
  onSaved?: (answer: ProjectDetail, sentDraft: T) => void;
}

export interface StepAutosave extends AutosaveController {
  /** The last failed save's line, empty when none. */
  errorText: string;
}

// A step screen's whole-step save: the answer replaces the shell's project and clears the error
// line; a failure sets it; a cancelled save (a newer edit came) touches nothing.
export function useStepAutosave<T>({
  draft,
  request,
  failureSentence,
  onProjectUpdate,
  onSaved,
}: StepAutosaveOptions<T>): StepAutosave {
  const [errorText, setErrorText] = useState("");

  async function save(sent: T, signal: AbortSignal) {
    let answer: ProjectDetail;
    try {
      answer = await request(sent, signal);
    } catch (failure) {
      if (signal.aborted) return;
      setErrorText(errorMessage(failure, failureSentence));
      throw failure;
    }
    if (signal.aborted) return;
    setErrorText("");
    onProjectUpdate(answer);
    onSaved?.(answer, sent);
  }

  const controller = useAutosaveController({
    value: draft,
    save,
    delayMs: STEP_AUTOSAVE_DELAY_MS,
  });
  return { ...controller, errorText };
}
