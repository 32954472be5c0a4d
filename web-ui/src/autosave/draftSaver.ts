import type { ApiError } from "../api";
import type { SaveStatus } from "../status/saveStatus";
import type { AttemptOutcome, SaveQueue, SendTurn } from "./saveQueue";

export type SaveDraft<T> = (draft: T, signal: AbortSignal, turn: SendTurn) => Promise<unknown>;

/**
 * The backend's refusal of the step's newest draft (`refused`), found when the screen opens:
 * `draftKept` when the screen shows that draft, else it was built from the stored project
 * without it.
 */
export type ShowRefusal = (refusal: ApiError, draftKept: boolean, refused: unknown) => void;

interface ScheduledSave<T> {
  draft: T;
  timer: ReturnType<typeof setTimeout>;
}

/**
 * One step screen's saves. The draft belongs to the application until it is stored: when the
 * screen closes, a scheduled save starts at once and a request in flight runs on; a save that got
 * no answer is retried through the queue. Only a newer change of the same screen cancels a save.
 * A screen that opens on its step's unstored draft (see `useOpeningDraft`) takes that draft's
 * saving over, so that it shows how the save goes and a new edit builds on the draft. A draft
 * the backend refused is never sent again unchanged on its own: only a save the user asks for
 * sends it.
 */
export class DraftSaver<T> {
  private save: SaveDraft<T>;
  private latest: T;
  private lastScheduled: T;
  private scheduled: ScheduledSave<T> | undefined;
  // The token of the scheduled save and of retries, which the next change cancels.
  private automatic = new AbortController();
  private showStatus: (status: SaveStatus) => void = () => undefined;
  // The step as the stored project gives it now: what a new draft is made over.
  private storedDraft: () => T | undefined = () => undefined;
  private unregister: (() => void) | undefined;

  constructor(
    private readonly key: string,
    first: T,
    save: SaveDraft<T>,
    private readonly queue: SaveQueue,
  ) {
    this.save = save;
    this.latest = first;
    this.lastScheduled = first;
  }

  /** The save function most recently handed in is the one a save starts with. */
  setSave(save: SaveDraft<T>) {
    this.save = save;
  }

  /**
   * The step as the stored project gives it, most recently handed in: each draft remembers it,
   * so that a refused draft kept for the step can be laid over a newer stored project later.
   */
  setStoredDraft(storedDraft: () => T | undefined) {
    this.storedDraft = storedDraft;
  }

  /** The screen is shown: status changes reach it, and a flush of the page reaches this saver. */
  open(showStatus: (status: SaveStatus) => void, showRefusal: ShowRefusal = () => undefined) {
    this.showStatus = showStatus;
    const unregister = this.queue.registerOpenScreen(this.key, {
      flush: () => {
        this.startScheduled(this.automatic.signal);
      },
    });
    this.unregister = unregister;
    const adopt = () => {
      if (this.unregister !== unregister || this.scheduled) return;
      const refusal = this.queue.refusalOf(this.key);
      const pending = this.queue.pendingDraft(this.key);
      const kept = pending === this.latest;
      if (refusal) {
        // Built from the stored project instead, the screen replaces the refused draft.
        if (!kept) this.queue.discard(this.key);
        else this.showStatus("error");
        showRefusal(refusal, kept, pending);
        return;
      }
      if (kept) void this.start(this.latest, this.automatic.signal);
    };
    const running = this.queue.runningOf(this.key);
    if (running) void running.then(adopt);
    else adopt();
  }

  /** The screen closes: a scheduled save starts at once with a token that nothing cancels. */
  close() {
    this.unregister?.();
    this.unregister = undefined;
    this.showStatus = () => undefined;
    this.startScheduled(new AbortController().signal);
  }

  /** A draft version handed in; a new one is saved `delayMs` after the last change. */
  change(draft: T, delayMs: number, enabled: boolean) {
    this.latest = draft;
    if (!enabled) {
      this.cancel();
      return;
    }
    if (draft === this.lastScheduled) return;
    this.lastScheduled = draft;
    this.cancel();
    // The pending change is the newest save of the step: an older one waiting for a retry goes.
    this.queue.begin(this.key, draft, this.storedDraft());
    this.showStatus("pending");
    this.scheduled = {
      draft,
      timer: setTimeout(() => {
        this.startScheduled(this.automatic.signal);
      }, delayMs),
    };
  }

  /** Saves the current draft at once with a token that nothing cancels; true when it was stored. */
  async saveNow(): Promise<boolean> {
    const draft = this.latest;
    this.lastScheduled = draft;
    return (await this.start(draft, new AbortController().signal)) === "stored";
  }

  /**
   * Forgets the step's draft when the backend refused it, with nothing changed since, so that the
   * step opens on the stored project again.
   */
  discardRefused() {
    if (!this.queue.refusalOf(this.key) || this.queue.pendingDraft(this.key) !== this.latest)
      return;
    this.cancel();
    this.queue.discard(this.key);
  }

  private cancel() {
    if (this.scheduled) clearTimeout(this.scheduled.timer);
    this.scheduled = undefined;
    this.automatic.abort();
    this.automatic = new AbortController();
  }

  private startScheduled(signal: AbortSignal) {
    const scheduled = this.scheduled;
    if (!scheduled) return;
    clearTimeout(scheduled.timer);
    this.scheduled = undefined;
    void this.start(scheduled.draft, signal);
  }

  private async start(draft: T, signal: AbortSignal): Promise<AttemptOutcome> {
    this.showStatus("saving");
    const result = await this.queue.save(
      this.key,
      draft,
      (attemptSignal, turn) => this.save(draft, attemptSignal, turn),
      {
        base: this.storedDraft(),
        signal,
        // Later tries carry the token of the moment, so that a change on the open screen cancels them.
        retrySignal: () => this.automatic.signal,
        takesTurns: true,
        // Only the newest save of the step sets the status; a cancelled one changes nothing.
        onAttemptEnd: ({ outcome }) => {
          this.showStatus(outcome === "stored" ? "saved" : "error");
        },
      },
    );
    return result.outcome;
  }
}
