import { useContext, useState } from "react";
import { StepFrameContext } from "../status/stepStatusContext";
import { pendingSaves } from "./saveQueue";

/**
 * The draft a step screen opens with: the newest draft of its step that is not stored yet (a
 * closed screen's save still running or waiting for a retry, or one refused for a value it holds,
 * laid over what is stored now), else `stored()`, built from the project. A key always names
 * drafts of one type, so the one it holds is a `T`.
 */
export function useOpeningDraft<T>(stored: () => T, part = ""): T {
  const frame = useContext(StepFrameContext);
  const [draft] = useState(() => {
    const fresh = stored();
    const key = frame ? stepPartKey(frame.saveKey, part) : undefined;
    const pending = key === undefined ? undefined : pendingSaves.reopenedDraft(key, fresh);
    return pending === undefined ? fresh : (pending as T);
  });
  return draft;
}

/** The save key of one part of a step that saves its parts apart. */
export function stepPartKey(stepKey: string, part: string): string {
  return part ? `${stepKey}/${part}` : stepKey;
}
