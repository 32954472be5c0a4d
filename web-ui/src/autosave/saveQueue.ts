import { ApiClient, ApiError, isNoAnswerFailure } from "../api";
import { mergeKeptDraft } from "./keptDraftMerge";

/** The wait before the first retry of a save that got no answer; each further wait doubles. */
export const FIRST_RETRY_DELAY_MS = 1_000;
export const LONGEST_RETRY_DELAY_MS = 30_000;
/** How often the backend's health is asked while a save waits for it. */
export const HEALTH_POLL_MS = 1_000;

/** The answer to a value the backend cannot use: the draft can be mended where it was made. */
const UNPROCESSABLE = 422;

export type AttemptOutcome = "stored" | "refused" | "unanswered" | "cancelled";

/** How one attempt of a save ended; a stored one carries what the request answered. */
export type AttemptResult<R> =
  | { outcome: "stored"; value: R }
  | { outcome: "refused" | "unanswered"; failure: unknown }
  | { outcome: "cancelled" };

/** How a save is sent. */
export interface SendTurn {
  /**
   * The page is going: every request of the save must start now, in this task, since nothing
   * that waits for an answer runs any more.
   */
  atOnce: boolean;
}

/**
 * One request of a save: it ends when the draft is stored and fails when it is not. The signal
 * is the attempt's own; when it aborts, the request is aborted.
 */
export type SendDraft<R> = (signal: AbortSignal, turn: SendTurn) => Promise<R>;

export interface SaveOptions<R> {
  /** The stored form of the step that the draft was made over, when it is known (see `begin`). */
  base?: unknown;
  /** The first attempt's token: cancelling it aborts the request, or keeps it from being sent. */
  signal?: AbortSignal;
  /** The token of each later attempt, asked when it starts; the first one's by default. */
  retrySignal?: () => AbortSignal;
  /** The save waits for the saves of its project before it (see `SaveQueue`). */
  takesTurns?: boolean;
  /** How each attempt of the newest save of the key ended; a cancelled one is not told. */
  onAttemptEnd?: (result: AttemptResult<R>) => void;
}

/** An open screen as a flush sees it. */
export interface OpenScreen {
  /** Starts the screen's scheduled save at once, if it has one. */
  flush: () => void;
}

export interface SaveQueueOptions {
  checkHealth: () => Promise<unknown>;
}

interface WaitingRetry {
  run: () => void;
  timer: ReturnType<typeof setTimeout>;
}

// Everything the queue knows of one key.
interface KeyState {
  // Counts the saves begun; only the newest one's outcome counts.
  generation: number;
  // The newest draft that is not stored yet (scheduled, running, waiting or refused).
  draft: unknown;
  // The stored form of the step that draft was made over; undefined when not known.
  base: unknown;
  // Why the backend refused that draft (an answer of 4xx), if it did.
  refusal: ApiError | undefined;
  // The newest save's attempt while it runs.
  running: Promise<unknown> | undefined;
  // Every attempt of the key still running, older ones too, for a flush to wait for.
  readonly inFlight: Set<Promise<unknown>>;
  retry: WaitingRetry | undefined;
  screen: OpenScreen | undefined;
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

function isAbortError(error: unknown): boolean {
  return error instanceof Error && error.name === "AbortError";
}

function refusalOf(failure: unknown): ApiError | undefined {
  if (!(failure instanceof ApiError) || failure.status === null) return undefined;
  return failure.status >= 400 && failure.status < 500 ? failure : undefined;
}

// Ends when the signal aborts; `stop` takes the listener off, so that an attempt that ended
// leaves nothing on a signal that lives on.
function whenAborted(signal: AbortSignal): { aborted: Promise<void>; stop: () => void } {
  let stop: () => void = () => undefined;
  const aborted = new Promise<void>((resolve) => {
    if (signal.aborted) {
      resolve();
      return;
    }
    const onAbort = () => {
      resolve();
    };
    signal.addEventListener("abort", onAbort, { once: true });
    stop = () => {
      signal.removeEventListener("abort", onAbort);
    };
  });
  return { aborted, stop };
}

/**
 * The application's saves that are not stored yet, beyond the life of any one screen. Each key
 * (a step, or the settings) has one state: its newest draft, how its last attempt ended, at most
 * one retry waiting (always of its newest save: a newer save replaces it) and its open screen.
 * A save without an answer is retried after a growing delay, and at once when the backend answers
 * its health check again after it had stopped answering; a refused one is kept, not retried.
 *
 * Several steps store the same parts of a project (two steps save its packet versions, two its
 * data sheets), so the saves of one project that take turns run one at a time: each is built
 * when its turn comes, from the answer of the one before, and never lands over a newer one in
 * flight beside it.
 */
export class SaveQueue {
  private readonly keys = new Map<string, KeyState>();
  private readonly lanes = new Map<string, Promise<unknown>>();
  private healthTimer: ReturnType<typeof setTimeout> | undefined;
  private healthFailed = false;
  private sendingAtOnce = false;

  constructor(private readonly options: SaveQueueOptions) {}

  /**
   * A new save of `key` begins with `draft`, made over `base` (the step as the stored project
   * gives it, when known): a retry of the key still waiting is dropped.
   */
  begin(key: string, draft: unknown, base?: unknown): number {
    const state = this.stateOf(key);
    state.generation += 1;
    state.draft = draft;
    state.base = base;
    state.refusal = undefined;
    this.drop(state);
    return state.generation;
  }

  /**
   * Saves `draft` as the newest save of `key`: `send` makes each attempt's request; one without
   * an answer is tried again later until one stores or a newer save of the key begins. Answers how
   * the first attempt ended; it never fails.
   */
  save<R>(
    key: string,
    draft: unknown,
    send: SendDraft<R>,
    options: SaveOptions<R> = {},
  ): Promise<AttemptResult<R>> {
    const generation = this.begin(key, draft, options.base);
    return this.attempt(key, generation, send, options, options.signal, undefined);
  }

  isNewest(key: string, generation: number): boolean {
    return this.keys.get(key)?.generation === generation;
  }

  /** The newest draft of `key` that is not stored yet. */
  pendingDraft(key: string): unknown {
    return this.keys.get(key)?.draft;
  }

  /** The backend's refusal (4xx) of the newest draft of `key`, while that draft is not stored. */
  refusalOf(key: string): ApiError | undefined {
    return this.keys.get(key)?.refusal;
  }

  /**
   * The draft a screen of `key` opens on, given `stored`, the step as the newest stored project
   * gives it: the newest draft not stored yet while its save goes on. One the backend refused for
   * an unusable value is laid over `stored` (`mergeKeptDraft`), so that it keeps only what the
   * teacher changed, and the result replaces it. None when the backend refused it for anything
   * else (a conflict with what is stored) or when what the teacher changed cannot be told: the
   * screen then builds its draft from the stored project and says the refusal.
   */
  reopenedDraft(key: string, stored: unknown): unknown {
    const state = this.keys.get(key);
    if (!state?.refusal) return state?.draft;
    if (state.refusal.status !== UNPROCESSABLE) return undefined;
    const merged = mergeKeptDraft(state.base, state.draft, stored);
    if (merged !== undefined) {
      state.draft = merged;
      state.base = stored;
    }
    return merged;
  }

  /** Forgets the unstored draft of `key` and its retry; answers of saves running now count no more. */
  discard(key: string) {
    this.begin(key, undefined);
  }

  /** The newest save of `key` while it runs. */
  runningOf(key: string): Promise<unknown> | undefined {
    return this.keys.get(key)?.running;
  }

  hasWaiting(key: string): boolean {
    return this.keys.get(key)?.retry !== undefined;
  }

  /** An open screen of `key`, which a flush of the page reaches; the returned function removes it. */
  registerOpenScreen(key: string, screen: OpenScreen): () => void {
    const state = this.stateOf(key);
    state.screen = screen;
    return () => {
      if (state.screen === screen) state.screen = undefined;
    };
  }

  /**
   * Starts every scheduled save and every waiting retry at once and ends when all running saves
   * have ended, stored or not. Retries that follow a failed attempt are not waited for. When the
   * page goes (`atOnce`), every request starts in this task, the smallest first, so that as many
   * as the browser lets outlive the page do.
   */
  async flushAll({ atOnce = false }: { atOnce?: boolean } = {}): Promise<void> {
    const states = [...this.keys.values()];
    const starts = [
      ...states.flatMap((state) => (state.screen ? [{ state, start: state.screen.flush }] : [])),
      ...states.flatMap((state) =>
        state.retry
          ? [
              {
                state,
                start: () => {
                  this.runWaiting(state);
                },
              },
            ]
          : [],
      ),
    ];
    if (atOnce) starts.sort((a, b) => sizeOf(a.state.draft) - sizeOf(b.state.draft));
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
    await Promise.all([...this.keys.values()].flatMap((state) => [...state.inFlight]));
  }

  private stateOf(key: string): KeyState {
    let state = this.keys.get(key);
    if (!state) {
      state = {
        generation: 0,
        draft: undefined,
        base: undefined,
        refusal: undefined,
        running: undefined,
        inFlight: new Set(),
        retry: undefined,
        screen: undefined,
      };
      this.keys.set(key, state);
    }
    return state;
  }

  // One attempt of the save `generation` of `key`, and what its end means for the key.
  private attempt<R>(
    key: string,
    generation: number,
    send: SendDraft<R>,
    options: SaveOptions<R>,
    signal: AbortSignal | undefined,
    delayMs: number | undefined,
  ): Promise<AttemptResult<R>> {
    const state = this.stateOf(key);
    const running = this.sendOnce(key, send, signal, options.takesTurns ?? false);
    state.running = running;
    state.inFlight.add(running);
    void running.then((result) => {
      state.inFlight.delete(running);
      if (state.running === running) state.running = undefined;
      if (state.generation !== generation || result.outcome === "cancelled") return;
      if (result.outcome === "stored") {
        state.draft = undefined;
      } else if (result.outcome === "refused") {
        state.refusal = refusalOf(result.failure);
      } else {
        const nextDelayMs = nextDelay(delayMs);
        const retrySignal = options.retrySignal;
        this.retryLater(state, nextDelayMs, () => {
          const nextSignal = retrySignal ? retrySignal() : signal;
          void this.attempt(key, generation, send, options, nextSignal, nextDelayMs);
        });
      }
      options.onAttemptEnd?.(result);
    });
    return running;
  }

  // Sends one request. The attempt has a token of its own, tied to the caller's only while it
  // runs, so that retries add nothing to a token that lives on.
  private async sendOnce<R>(
    key: string,
    send: SendDraft<R>,
    callerSignal: AbortSignal | undefined,
    takesTurns: boolean,
  ): Promise<AttemptResult<R>> {
    const own = new AbortController();
    const forward = () => {
      own.abort();
    };
    if (callerSignal?.aborted) own.abort();
    else callerSignal?.addEventListener("abort", forward, { once: true });
    const cancelled = () => own.signal.aborted;
    const request = async (turn: SendTurn): Promise<AttemptResult<R>> => {
      if (cancelled()) return { outcome: "cancelled" };
      try {
        const value = await send(own.signal, turn);
        return cancelled() ? { outcome: "cancelled" } : { outcome: "stored", value };
      } catch (failure) {
        if (cancelled() || isAbortError(failure)) return { outcome: "cancelled" };
        return { outcome: isNoAnswerFailure(failure) ? "unanswered" : "refused", failure };
      }
    };
    try {
      return await (takesTurns
        ? this.inTurn(key, own.signal, request)
        : request({ atOnce: this.sendingAtOnce }));
    } finally {
      callerSignal?.removeEventListener("abort", forward);
    }
  }

  // Runs `send` when the saves of the project before it have ended (or were cancelled); a save
  // cancelled while it waits is not sent. When the page goes, it is sent at once.
  private inTurn<R>(
    key: string,
    signal: AbortSignal,
    send: (turn: SendTurn) => Promise<AttemptResult<R>>,
  ): Promise<AttemptResult<R>> {
    const lane = laneOf(key);
    const before = this.lanes.get(lane);
    const sent =
      before === undefined || this.sendingAtOnce
        ? send({ atOnce: this.sendingAtOnce })
        : before.then(() => send({ atOnce: false }));
    // A cancelled request is not waited for: its answer, if any, is older than what follows.
    const abort = whenAborted(signal);
    const ended = Promise.race([sent.then(() => undefined), abort.aborted]).finally(abort.stop);
    const tail = before === undefined ? ended : Promise.all([before, ended]);
    this.lanes.set(lane, tail);
    void tail.then(() => {
      if (this.lanes.get(lane) === tail) this.lanes.delete(lane);
    });
    return sent;
  }

  private retryLater(state: KeyState, delayMs: number, run: () => void) {
    this.drop(state);
    const timer = setTimeout(() => {
      this.runWaiting(state);
    }, delayMs);
    state.retry = { run, timer };
    this.watchHealth();
  }

  private drop(state: KeyState) {
    if (!state.retry) return;
    clearTimeout(state.retry.timer);
    state.retry = undefined;
  }

  private runWaiting(state: KeyState) {
    const retry = state.retry;
    if (!retry) return;
    this.drop(state);
    retry.run();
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
    const waiting = [...this.keys.values()].filter((state) => state.retry !== undefined);
    if (answered && this.healthFailed) {
      for (const state of waiting) this.runWaiting(state);
    }
    this.healthFailed = !answered;
    if ([...this.keys.values()].some((state) => state.retry !== undefined)) this.watchHealth();
  }
}

/** The page's one queue. */
export const pendingSaves = new SaveQueue({ checkHealth: () => ApiClient.health() });
