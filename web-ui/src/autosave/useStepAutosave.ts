import { useContext, useLayoutEffect, useState, useSyncExternalStore } from "react";
import {
  ApiError,
  BACKEND_STOPPED,
  BackendUnreachableError,
  isBackendStopped,
  subscribeBackendStopped,
  type ProjectDetail,
  type ValidationIssue,
} from "../api";
import { errorMessage } from "../errors/errorMessage";
import { StepFrameContext } from "../status/stepStatusContext";
import { newestProject, rememberProject, useRememberedProject } from "./newestProject";
import type { SendTurn } from "./saveQueue";
import { useAutosaveController, type AutosaveController } from "./useAutosaveController";

/** Every step screen saves its whole step this long after the last change. */
export const STEP_AUTOSAVE_DELAY_MS = 850;

export const STEP_SAVE_UNANSWERED =
  "The backend is not answering. Your changes are kept on this screen and will be saved when it is back.";

/** What a step's request is built on when it is sent. */
export interface StepSend extends SendTurn {
  /**
   * The page's newest copy of the project, with what the saves before this one stored. A step
   * that shares a stored part with another sends its own share on this copy.
   */
  newest: ProjectDetail;
}

export interface StepAutosaveOptions<T> {
  project: ProjectDetail;
  draft: T;
  /** The step's draft as a project gives it, the one the screen opens with. */
  storedDraft: (project: ProjectDetail) => T;
  /** The step's PUT request; the signal aborts it. */
  request: (draft: T, signal: AbortSignal, send: StepSend) => Promise<ProjectDetail>;
  /** Shown when a failure carries no message of its own. */
  failureSentence: string;
  onProjectUpdate: (project: ProjectDetail) => void;
  /** Runs after a save that was not cancelled, with the answer and the draft that was sent. */
  onSaved?: (answer: ProjectDetail, sentDraft: T) => void;
}

export interface StepAutosave extends AutosaveController {
  /** The last failed save's line, empty when none. */
  errorText: string;
  /** The fields of the draft that the backend refused, to show at each field. */
  refusedFields: readonly ValidationIssue[];
}

/** The line of a screen built from the stored project over a draft that the backend refused. */
export function notSavedText(refusal: ApiError): string {
  return `Your last change was not saved and is undone here: ${refusal.message}`;
}

const NO_REFUSED_FIELDS: readonly ValidationIssue[] = [];

interface StepFailure {
  error: unknown;
  /** The screen was built from the stored project without the refused draft. */
  undone: boolean;
}

/** A failed save's line; the page's own sentence when the backend did not answer. */
export function saveFailureText(
  failure: unknown,
  failureSentence: string,
  stopped = isBackendStopped(),
): string {
  if (!(failure instanceof BackendUnreachableError)) return errorMessage(failure, failureSentence);
  return stopped ? BACKEND_STOPPED : STEP_SAVE_UNANSWERED;
}

// A step screen's whole-step save: the answer replaces the shell's project and clears the error
// line; a failure sets it; a cancelled save (a newer edit came) touches nothing. The frame around
// the screen learns the status and the line, to keep them in view.
export function useStepAutosave<T>({
  project,
  draft,
  storedDraft,
  request,
  failureSentence,
  onProjectUpdate,
  onSaved,
}: StepAutosaveOptions<T>): StepAutosave {
  const frame = useContext(StepFrameContext);
  const [failure, setFailure] = useState<StepFailure | null>(null);
  const stopped = useSyncExternalStore(subscribeBackendStopped, isBackendStopped);
  useRememberedProject(project);

  async function save(sent: T, signal: AbortSignal, turn: SendTurn) {
    let answer: ProjectDetail;
    try {
      answer = await request(sent, signal, { ...turn, newest: newestProject(project) });
    } catch (error) {
      if (signal.aborted) return;
      setFailure({ error, undone: false });
      throw error;
    }
    if (signal.aborted) return;
    rememberProject(answer);
    setFailure(null);
    onProjectUpdate(answer);
    onSaved?.(answer, sent);
  }

  const controller = useAutosaveController({
    value: draft,
    save,
    delayMs: STEP_AUTOSAVE_DELAY_MS,
    saveKey: frame?.saveKey,
    onRefusal: (refusal, draftKept) => {
      setFailure({ error: refusal, undone: !draftKept });
    },
    // The newest copy: a save's answer counts before the screen is drawn with it.
    storedDraft: () => storedDraft(newestProject(project)),
  });
  let errorText = "";
  let refusedFields = NO_REFUSED_FIELDS;
  if (failure?.undone && failure.error instanceof ApiError) {
    errorText = notSavedText(failure.error);
  } else if (failure) {
    errorText = saveFailureText(failure.error, failureSentence, stopped);
    if (failure.error instanceof ApiError) refusedFields = failure.error.fieldErrors;
  }
  const { status } = controller;
  const report = frame?.report;
  useLayoutEffect(() => {
    report?.({ status, errorText });
  }, [report, status, errorText]);
  return { ...controller, errorText, refusedFields };
}
