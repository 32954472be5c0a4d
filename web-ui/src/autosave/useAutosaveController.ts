import { useCallback, useEffect, useRef, useState } from "react";
import type { SaveStatus } from "../status/saveStatus";

export const DEFAULT_AUTOSAVE_DELAY_MS = 800;

export type SaveDraft<T> = (draft: T, signal: AbortSignal) => Promise<unknown>;

export interface AutosaveOptions<T> {
  value: T;
  save: SaveDraft<T>;
  enabled?: boolean;
  delayMs?: number;
}

export interface AutosaveController {
  status: SaveStatus;
  saveImmediately: () => Promise<void>;
}

function isAbortError(error: unknown): boolean {
  return error instanceof Error && error.name === "AbortError";
}

// Saves a screen's draft a fixed delay after its last change. Drafts are compared by identity:
// every edit builds a new object, and the same object handed in again is no change.
export function useAutosaveController<T>({
  value,
  save,
  enabled = true,
  delayMs = DEFAULT_AUTOSAVE_DELAY_MS,
}: AutosaveOptions<T>): AutosaveController {
  const [status, setStatus] = useState<SaveStatus>("idle");
  const lastScheduled = useRef(value);
  const latestSave = useRef(save);
  const latestValue = useRef(value);

  useEffect(() => {
    latestSave.current = save;
    latestValue.current = value;
  });

  const runSave = useCallback(async (draft: T, signal: AbortSignal) => {
    setStatus("saving");
    try {
      await latestSave.current(draft, signal);
      if (!signal.aborted) setStatus("saved");
    } catch (error) {
      if (signal.aborted || isAbortError(error)) return;
      setStatus("error");
    }
  }, []);

  useEffect(() => {
    if (!enabled || value === lastScheduled.current) return;
    lastScheduled.current = value;
    const cancellation = new AbortController();
    setStatus("pending");
    const timer = setTimeout(() => {
      void runSave(value, cancellation.signal);
    }, delayMs);
    return () => {
      clearTimeout(timer);
      cancellation.abort();
    };
  }, [value, delayMs, enabled, runSave]);

  const saveImmediately = useCallback(async () => {
    const draft = latestValue.current;
    lastScheduled.current = draft;
    // Nothing ever cancels this token: a later edit must not abort an explicit save.
    await runSave(draft, new AbortController().signal);
  }, [runSave]);

  return { status, saveImmediately };
}
