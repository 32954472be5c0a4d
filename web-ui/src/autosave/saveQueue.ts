import { ApiClient } from "../api";

/** The wait before the first retry of a save that got no answer; each further wait doubles. */
export const FIRST_RETRY_DELAY_MS = 1_000;
export const LONGEST_RETRY_DELAY_MS = 30_000;
/** How often the backend's health is asked while a save waits for it. */
export const HEALTH_POLL_MS = 1_000;

export type AttemptOutcome = "stored" | "refused" | "unanswered" | "cancelled";

/** One more try of a step's save; it reports how it ended and never fails. */
export type Attempt = () => Promise<AttemptOutcome>;

interface WaitingRetry {
  generation: number;
  attempt: Attempt;
  delayMs: number;
  timer: ReturnType<typeof setTimeout>;
}

export interface SaveQueueOptions {
  checkHealth: () => Promise<unknown>;
}

function nextDelay(previousMs: number | undefined): number {
  return previousMs === undefined
    ? FIRST_RETRY_DELAY_MS
    : Math.min(previousMs * 2, LONGEST_RETRY_DELAY_MS);
}

/**
 * The application's saves that are not stored yet, beyond the life of any one screen. Each step
 * (a key) has at most one retry waiting, always of its newest save: a newer save of the same key
 * replaces it. A retry runs after a growing delay, and at once when the backend answers its health
 * check again after it had stopped answering.
 */
export class SaveQueue {
  private readonly generations = new Map<string, number>();
  private readonly waiting = new Map<string, WaitingRetry>();
  private readonly running = new Set<Promise<unknown>>();
  private readonly openScreens = new Set<() => void>();
  private healthTimer: ReturnType<typeof setTimeout> | undefined;
  private healthFailed = false;

  constructor(private readonly options: SaveQueueOptions) {}

  /** A new save of `key` begins: any retry of the key still waiting is dropped. */
  begin(key: string): number {
    const generation = (this.generations.get(key) ?? 0) + 1;
    this.generations.set(key, generation);
    this.drop(key);
    return generation;
  }

  isNewest(key: string, generation: number): boolean {
    return this.generations.get(key) === generation;
  }

  /** Keeps count of a running save, so that a flush can wait for it to end. */
  track(running: Promise<unknown>) {
    const settled = running.then(
      () => undefined,
      () => undefined,
    );
    this.running.add(settled);
    void settled.then(() => this.running.delete(settled));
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

  /** An open screen's way to start its scheduled save at once; the returned function removes it. */
  registerOpenScreen(flush: () => void): () => void {
    this.openScreens.add(flush);
    return () => {
      this.openScreens.delete(flush);
    };
  }

  /**
   * Starts every scheduled save and every waiting retry at once and ends when all running saves
   * have ended, stored or not. Retries that follow a failed attempt are not waited for.
   */
  async flushAll(): Promise<void> {
    for (const flush of [...this.openScreens]) flush();
    for (const key of [...this.waiting.keys()]) this.runWaiting(key);
    await Promise.all([...this.running]);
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
    this.track(running);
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
