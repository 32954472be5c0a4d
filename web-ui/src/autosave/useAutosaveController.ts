import { useCallback, useEffect, useRef, useState } from "react";
import type { SaveStatus } from "../status/saveStatus";
import { DraftSaver, type SaveDraft, type ShowRefusal } from "./draftSaver";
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
  /** Told when the screen opens over a draft of its step that the backend refused. */
  onRefusal?: ShowRefusal;
  /**
   * The step as the stored project gives it now. Without it a refused draft cannot be laid over
   * a newer stored project, so its step opens on the stored project again.
   */
  storedDraft?: () => T;
}

export interface AutosaveController {
  status: SaveStatus;
  /** Saves the current draft at once; true when it was stored. It never fails. */
  saveImmediately: () => Promise<boolean>;
  /** Forgets a refused draft that was not changed since, so the step opens on what is stored. */
  discardRefused: () => void;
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
  onRefusal,
  storedDraft,
}: AutosaveOptions<T>): AutosaveController {
  const [status, setStatus] = useState<SaveStatus>("idle");
  const [saver] = useState(() => {
    unnamedSavers += 1;
    return new DraftSaver(saveKey ?? `unnamed-draft-${unnamedSavers}`, value, save, queue);
  });

  const refusalListener = useRef(onRefusal);
  useEffect(() => {
    saver.setSave(save);
    saver.setStoredDraft(storedDraft ?? (() => undefined));
    refusalListener.current = onRefusal;
  });

  useEffect(() => {
    saver.open(setStatus, (refusal, draftKept, refused) => {
      refusalListener.current?.(refusal, draftKept, refused);
    });
    return () => {
      saver.close();
    };
  }, [saver]);

  useEffect(() => {
    saver.change(value, delayMs, enabled);
  }, [saver, value, delayMs, enabled]);

  const saveImmediately = useCallback(() => saver.saveNow(), [saver]);
  const discardRefused = useCallback(() => {
    saver.discardRefused();
  }, [saver]);

  return { status, saveImmediately, discardRefused };
}
