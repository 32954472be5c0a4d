import { useCallback, useEffect, useState } from "react";
import type { SaveStatus } from "../status/saveStatus";
import { DraftSaver, type SaveDraft } from "./draftSaver";
import { pendingSaves, type SaveQueue } from "./saveQueue";

export type { SaveDraft } from "./draftSaver";

export const DEFAULT_AUTOSAVE_DELAY_MS = 800;

export interface AutosaveOptions<T> {
  value: T;
  save: SaveDraft<T>;
  enabled?: boolean;
  delayMs?: number;
  /** Names the step the draft belongs to; a newer save under the same key replaces a waiting retry. */
  saveKey?: string | undefined;
  queue?: SaveQueue;
}

export interface AutosaveController {
  status: SaveStatus;
  /** Saves the current draft at once; true when it was stored. It never fails. */
  saveImmediately: () => Promise<boolean>;
}

let unnamedSavers = 0;

// Saves a screen's draft a fixed delay after its last change. Drafts are compared by identity:
// every edit builds a new object, and the same object handed in again is no change.
export function useAutosaveController<T>({
  value,
  save,
  enabled = true,
  delayMs = DEFAULT_AUTOSAVE_DELAY_MS,
  saveKey,
  queue = pendingSaves,
}: AutosaveOptions<T>): AutosaveController {
  const [status, setStatus] = useState<SaveStatus>("idle");
  const [saver] = useState(() => {
    unnamedSavers += 1;
    return new DraftSaver(saveKey ?? `unnamed-draft-${unnamedSavers}`, value, save, queue);
  });

  useEffect(() => {
    saver.setSave(save);
  });

  useEffect(() => {
    saver.open(setStatus);
    return () => {
      saver.close();
    };
  }, [saver]);

  useEffect(() => {
    saver.change(value, delayMs, enabled);
  }, [saver, value, delayMs, enabled]);

  const saveImmediately = useCallback(() => saver.saveNow(), [saver]);

  return { status, saveImmediately };
}
