import { ApiClient, isNoAnswerFailure, type AppSettings } from "../api";
import {
  outcomeOfFailure,
  pendingSaves,
  type AttemptOutcome,
  type SaveQueue,
} from "../autosave/saveQueue";

/** The application settings as the page knows them. */
export interface AppSettingsState {
  /** The settings last read or stored; null until the first read answers. */
  settings: AppSettings | null;
  /** The failure of the last read while no settings have arrived; null otherwise. */
  loadFailure: unknown;
  /**
   * The failure of the newest save until a save stores: a save that got no answer is tried again
   * meanwhile, a refused one waits for the next save.
   */
  saveFailure: unknown;
}

export interface AppSettingsRequests {
  read: () => Promise<AppSettings>;
  save: (settings: AppSettings) => Promise<AppSettings>;
}

const INITIAL_STATE: AppSettingsState = { settings: null, loadFailure: null, saveFailure: null };
/** The save queue's key of the settings, beside the steps' keys. */
export const SETTINGS_SAVE_KEY = "app-settings";
const storedOutcome = (): AttemptOutcome => "stored";

/**
 * The one owner of the application settings: every screen reads them here and saves through here,
 * so a save anywhere reaches every screen. The settings are read once; a failed read is tried again
 * when a screen asks for them. A save that got no answer stays in the page's save queue with the
 * newest settings sent and is retried like a step's save.
 */
export class AppSettingsStore {
  private state = INITIAL_STATE;
  private readonly listeners = new Set<() => void>();
  private reading: Promise<AppSettings> | null = null;

  constructor(
    private readonly queue: SaveQueue,
    private readonly requests: AppSettingsRequests,
  ) {}

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  };

  getState = (): AppSettingsState => this.state;

  /** The settings, read at most once at a time; stored settings answer without a request. */
  load(): Promise<AppSettings> {
    if (this.state.settings) return Promise.resolve(this.state.settings);
    if (this.reading) return this.reading;
    const reading = this.requests.read().then(
      (settings) => {
        this.reading = null;
        // A save that stored meanwhile is newer than what the read found.
        const current = this.state.settings ?? settings;
        this.update({ settings: current, loadFailure: null });
        return current;
      },
      (failure: unknown) => {
        this.reading = null;
        if (!this.state.settings) this.update({ loadFailure: failure });
        throw failure;
      },
    );
    this.reading = reading;
    return reading;
  }

  /**
   * Sends the whole record; answers the stored record or fails with the first attempt's failure.
   * When that attempt got no answer, the queue tries again until a save stores or a newer one
   * begins.
   */
  async save(settings: AppSettings): Promise<AppSettings> {
    const generation = this.queue.begin(SETTINGS_SAVE_KEY, settings);
    const first = this.send(settings, generation);
    this.queue.track(SETTINGS_SAVE_KEY, generation, first.then(storedOutcome, outcomeOfFailure));
    try {
      return await first;
    } catch (failure) {
      if (isNoAnswerFailure(failure)) {
        this.queue.retryLater(SETTINGS_SAVE_KEY, generation, () =>
          this.send(settings, generation).then(storedOutcome, outcomeOfFailure),
        );
      }
      throw failure;
    }
  }

  private async send(settings: AppSettings, generation: number): Promise<AppSettings> {
    try {
      const stored = await this.requests.save(settings);
      if (this.queue.isNewest(SETTINGS_SAVE_KEY, generation)) {
        this.update({ settings: stored, loadFailure: null, saveFailure: null });
      }
      return stored;
    } catch (failure) {
      if (this.queue.isNewest(SETTINGS_SAVE_KEY, generation)) this.update({ saveFailure: failure });
      throw failure;
    }
  }

  /** Forgets what was read and saved, as a freshly opened page knows nothing. */
  reset() {
    this.queue.begin(SETTINGS_SAVE_KEY, undefined);
    this.reading = null;
    this.update(INITIAL_STATE);
  }

  private update(change: Partial<AppSettingsState>) {
    this.state = { ...this.state, ...change };
    for (const listener of [...this.listeners]) listener();
  }
}

/** The page's one settings store. */
export const appSettings = new AppSettingsStore(pendingSaves, {
  read: () => ApiClient.readSettings(),
  save: (settings) => ApiClient.saveSettings(settings),
});
