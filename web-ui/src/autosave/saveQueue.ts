import { ApiClient, isNoAnswerFailure } from "../api";

/** The wait before the first retry of a save that got no answer; each further wait doubles. */
export const FIRST_RETRY_DELAY_MS = 1_000;
export const LONGEST_RETRY_DELAY_MS = 30_000;
/** How often the backend's health is asked while a save waits for it. */
export const HEALTH_POLL_MS = 1_000;

export type AttemptOutcome = "stored" | "refused" | "unanswered" | "cancelled";

/** How a failed attempt ended: one without an answer is worth another try, a refusal is not. */
export function outcomeOfFailure(failure: unknown): AttemptOutcome {
  return isNoAnswerFailure(failure) ? "unanswered" : "refused";
}

/** One more try of a step's save; it reports how it ended and never fails. */
export type Attempt = () => Promise<AttemptOutcome>;

/** How a save is sent. */
export interface SendTurn {
  /**
   * The page is going: every request of the save must start now, in this task, since nothing
   * that waits for an answer runs any more.
   */
  atOnce: boolean;
}

interface WaitingRetry {
  generation: number;
  attempt: Attempt;
  delayMs: number;
  timer: ReturnType<typeof setTimeout>;
}

/** An open screen as a flush sees it. */
export interface OpenScreen {
  /** Starts the screen's scheduled save at once, if it has one. */
  flush: () => void;
}

export interface SaveQueueOptions {
  checkHealth: () => Promise<unknown>;
}

function nextDelay(previousMs: number | undefined): number {
  return previousMs === undefined
    ? FIRST_RETRY_DELAY_MS
    : Math.min(previousMs * 2, LONGEST_RETRY_DELAY_MS);
}

// Keys are "<project id>/<step>[/<part>]": the saves of one project take turns.
function laneOf(key: string): string {
  const end = key.indexOf("/");
  return end < 0 ? key : key.slice(0, end);
}

// About the size of the request a draft makes, to send the smallest first when the page goes.
function sizeOf(draft: unknown): number {
  return draft === undefined ? 0 : JSON.stringify(draft).length;
}

function whenAborted(signal: AbortSignal): Promise<void> {
  return new Promise((resolve) => {
    if (signal.aborted) resolve();
    else
      signal.addEventListener(
        "abort",
        () => {
          resolve();
        },
        { once: true },
      );
  });
}

/**
 * The application's saves that are not stored yet, beyond the life of any one screen. Each step
 * (a key) has at most one retry waiting, always of its newest save: a newer save of the same key
 * replaces it. A retry runs after a growing delay, and at once when the backend answers its health
 * check again after it had stopped answering.
 *
 * Several steps store the same parts of a project (two steps save its packet versions, two its
 * data sheets), so the saves of one project run one at a time: each is built when its turn comes,
 * from the answer of the one before, and never lands over a newer one in flight beside it.
 */
export class SaveQueue {
  private readonly generations = new Map<string, number>();
  // The newest draft of each key that is not stored yet: scheduled, running, waiting or refused.
  private readonly drafts = new Map<string, unknown>();
  private readonly waiting = new Map<string, WaitingRetry>();
  private readonly running = new Set<Promise<unknown>>();
  private readonly runningByKey = new Map<string, Promise<AttemptOutcome>>();
  private readonly lanes = new Map<string, Promise<unknown>>();
  private readonly openScreens = new Map<string, OpenScreen>();
  private healthTimer: ReturnType<typeof setTimeout> | undefined;
  private healthFailed = false;
  private sendingAtOnce = false;

  constructor(private readonly options: SaveQueueOptions) {}

  /** A new save of `key` begins with `draft`: any retry of the key still waiting is dropped. */
  begin(key: string, draft: unknown): number {
    const generation = (this.generations.get(key) ?? 0) + 1;
    this.generations.set(key, generation);
    this.drafts.set(key, draft);
    this.drop(key);
    return generation;
  }

  isNewest(key: string, generation: number): boolean {
    return this.generations.get(key) === generation;
  }

  /** The newest draft of `key` that is not stored yet, for a screen of the step that opens again. */
  pendingDraft(key: string): unknown {
    return this.drafts.get(key);
  }

  /** The newest save of `key` while it runs. */
  runningOf(key: string): Promise<AttemptOutcome> | undefined {
    return this.runningByKey.get(key);
  }

  /** Keeps count of a running save of `key`, so that a flush can wait for it to end. */
  track(key: string, generation: number, running: Promise<AttemptOutcome>) {
    const settled = running.then(
      (outcome) => {
        if (outcome === "stored" && this.isNewest(key, generation)) this.drafts.delete(key);
      },
      () => undefined,
    );
    this.running.add(settled);
    this.runningByKey.set(key, running);
    void settled.then(() => {
      this.running.delete(settled);
      if (this.runningByKey.get(key) === running) this.runningByKey.delete(key);
    });
  }

  /**
   * Runs `send` when the saves of the project before it have ended (or were cancelled); a save
   * cancelled while it waits is not sent. When the page goes, it is sent at once.
   */
  inTurn(key: string, signal: AbortSignal, send: (turn: SendTurn) => Promise<AttemptOutcome>) {
    const lane = laneOf(key);
    const before = this.lanes.get(lane);
    let sent: Promise<AttemptOutcome>;
    if (before === undefined || this.sendingAtOnce) {
      sent = send({ atOnce: this.sendingAtOnce });
    } else {
      sent = before.then(() => (signal.aborted ? "cancelled" : send({ atOnce: false })));
    }
    // A cancelled request is not waited for: its answer, if any, is older than what follows.
    const ended = Promise.race([sent.then(() => undefined), whenAborted(signal)]);
    const tail = before === undefined ? ended : Promise.all([before, ended]);
    this.lanes.set(lane, tail);
    void tail.then(() => {
      if (this.lanes.get(lane) === tail) this.lanes.delete(lane);
    });
    return sent;
  }

  /** Tries `attempt` again later, unless a newer save of `key` has begun meanwhile. */
  retryLater(key: string, generation: number, attempt: Attempt, previousDelayMs?: number) {
    if (!this.isNewest(key, generation)) return;
    this.drop(key);
    const delayMs = nextDelay(previousDelayMs);
    const timer = setTimeout(() => {
      this.runWaiting(key);
    }, delayMs);
    this.waiting.set(key, { generation, attempt, delayMs, timer });
    this.watchHealth();
  }

  hasWaiting(key: string): boolean {
    return this.waiting.has(key);
  }

  /** An open screen of `key`, which a flush of the page reaches; the returned function removes it. */
  registerOpenScreen(key: string, screen: OpenScreen): () => void {
    this.openScreens.set(key, screen);
    return () => {
      if (this.openScreens.get(key) === screen) this.openScreens.delete(key);
    };
  }

  /**
   * Starts every scheduled save and every waiting retry at once and ends when all running saves
   * have ended, stored or not. Retries that follow a failed attempt are not waited for. When the
   * page goes (`atOnce`), every request starts in this task, the smallest first, so that as many
   * as the browser lets outlive the page do.
   */
  async flushAll({ atOnce = false }: { atOnce?: boolean } = {}): Promise<void> {
    const starts = [
      ...[...this.openScreens].map(([key, screen]) => ({ key, start: screen.flush })),
      ...[...this.waiting.keys()].map((key) => ({
        key,
        start: () => {
          this.runWaiting(key);
        },
      })),
    ];
    if (atOnce) {
      starts.sort((a, b) => sizeOf(this.drafts.get(a.key)) - sizeOf(this.drafts.get(b.key)));
    }
    this.sendingAtOnce = atOnce;
    try {
      for (const { start } of starts) start();
    } finally {
      this.sendingAtOnce = false;
    }
    await this.runningEnded();
  }

  /** Ends when every save running now has ended, so that a read afterwards sees what they stored. */
  async runningEnded(): Promise<void> {
    await Promise.all([...this.running]);
  }

  private drop(key: string) {
    const entry = this.waiting.get(key);
    if (!entry) return;
    clearTimeout(entry.timer);
    this.waiting.delete(key);
  }

  private runWaiting(key: string) {
    const entry = this.waiting.get(key);
    if (!entry) return;
    this.drop(key);
    const running = entry.attempt();
    this.track(key, entry.generation, running);
    void running.then((outcome) => {
      if (outcome === "unanswered") {
        this.retryLater(key, entry.generation, entry.attempt, entry.delayMs);
      }
    });
  }

  private watchHealth() {
    if (this.healthTimer !== undefined) return;
    this.healthTimer = setTimeout(() => {
      void this.checkHealth();
    }, HEALTH_POLL_MS);
  }

  private async checkHealth() {
    let answered = true;
    try {
      await this.options.checkHealth();
    } catch {
      answered = false;
    }
    this.healthTimer = undefined;
    if (answered && this.healthFailed) {
      for (const key of [...this.waiting.keys()]) this.runWaiting(key);
    }
    this.healthFailed = !answered;
    if (this.waiting.size > 0) this.watchHealth();
  }
}

/** The page's one queue. */
export const pendingSaves = new SaveQueue({ checkHealth: () => ApiClient.health() });
