import { setPageLeaving, watchBackendStopped } from "../api";
import { takeInputBeforeClose } from "./inputBeforeClose";
import { pendingSaves, type SaveQueue } from "./saveQueue";

declare global {
  interface Window {
    /**
     * Starts every pending save at once and ends when they have ended, stored or not; it never
     * fails. The desktop program calls it before it closes the window and stops the backend.
     */
    velloraFlushPendingSaves?: (options?: FlushOptions) => Promise<void>;
  }
}

export interface FlushOptions {
  /**
   * The key that the desktop program sends behind the keys the window received before its
   * close: the saves start once it has come, so that those keys count (see takeInputBeforeClose).
   */
  afterKey?: string;
}

/**
 * Makes the page send what it has not stored yet before it goes: when it is hidden or unloaded
 * (requests that outlive the page) and when the desktop program closes the window.
 */
export function installPageSaveHandlers(queue: SaveQueue = pendingSaves): () => void {
  const flush = () => queue.flushAll().catch(() => undefined);
  // The page goes: nothing that waits for an answer runs any more, so every request starts now.
  const leave = () => {
    setPageLeaving(true);
    queue.flushAll({ atOnce: true }).catch(() => undefined);
  };
  // A hidden page still runs: its saves keep their turns, each built on the one before.
  const onVisibilityChange = () => {
    if (document.visibilityState === "hidden") {
      setPageLeaving(true);
      void flush();
    } else {
      setPageLeaving(false);
    }
  };
  const onPageShow = () => {
    setPageLeaving(false);
  };

  window.velloraFlushPendingSaves = async ({ afterKey }: FlushOptions = {}) => {
    if (afterKey !== undefined) await takeInputBeforeClose(afterKey);
    await flush();
  };
  window.addEventListener("pagehide", leave);
  window.addEventListener("pageshow", onPageShow);
  document.addEventListener("visibilitychange", onVisibilityChange);
  const unwatchStopped = watchBackendStopped();
  return () => {
    delete window.velloraFlushPendingSaves;
    window.removeEventListener("pagehide", leave);
    window.removeEventListener("pageshow", onPageShow);
    document.removeEventListener("visibilitychange", onVisibilityChange);
    unwatchStopped();
  };
}
