import { ApiError } from "./apiError";

// Whether the backend can be reached, as far as the page knows, and the sentences for a request that
// got no answer. The desktop program says when it gave up starting a stopped backend again.

/** Dispatched on the window by the desktop program when the backend ended and could not be started again. */
export const BACKEND_STOPPED_EVENT = "vellora:backend-stopped";

export const BACKEND_NOT_ANSWERING = "The backend is not answering. Please try again in a moment.";
export const BACKEND_STOPPED =
  "The backend stopped and could not be started again. Your changes stay on this screen; close and reopen the program.";

let stopped = false;
const listeners = new Set<() => void>();

function setStopped(next: boolean) {
  if (stopped === next) return;
  stopped = next;
  for (const listener of listeners) listener();
}

declare global {
  interface Window {
    /**
     * The events the desktop program dispatched on this document, kept by its own script: its
     * word can come while the document is still parsed, before this module listens.
     */
    velloraToldEvents?: string[];
  }
}

/** Listens for the desktop program's word, and takes it if it came first; called once when the page starts. */
export function watchBackendStopped(): () => void {
  const onStopped = () => {
    setStopped(true);
  };
  window.addEventListener(BACKEND_STOPPED_EVENT, onStopped);
  if (window.velloraToldEvents?.includes(BACKEND_STOPPED_EVENT)) onStopped();
  return () => {
    window.removeEventListener(BACKEND_STOPPED_EVENT, onStopped);
  };
}

/** A request was answered, so the backend is running (again). */
export function noteBackendAnswered() {
  setStopped(false);
}

export function isBackendStopped(): boolean {
  return stopped;
}

/** For `useSyncExternalStore`. */
export function subscribeBackendStopped(listener: () => void): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}

/** A request that got no answer at all: the backend is down, starting or unreachable. */
export class BackendUnreachableError extends ApiError {
  constructor() {
    super(stopped ? BACKEND_STOPPED : BACKEND_NOT_ANSWERING, null);
    this.name = "BackendUnreachableError";
  }
}

/** The answers of a server in front of the backend that mean "no answer from it": worth another try. */
const NO_ANSWER_STATUSES: readonly number[] = [502, 503, 504];

/** Whether a failed request never reached an answer of the backend's own, so that a retry may succeed. */
export function isNoAnswerFailure(failure: unknown): boolean {
  if (failure instanceof BackendUnreachableError) return true;
  return (
    failure instanceof ApiError &&
    failure.status !== null &&
    NO_ANSWER_STATUSES.includes(failure.status)
  );
}
