import { ApiClient, type AppSettings } from "../api";
import { pendingSaves, type SaveQueue } from "../autosave/saveQueue";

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
    const first = await this.queue.save(
      SETTINGS_SAVE_KEY,
      settings,
      () => this.requests.save(settings),
      {
        // Only the newest save's answer sets the state: a late one of an older save leaves it.
        onAttemptEnd: (result) => {
          if (result.outcome === "stored") {
            this.update({ settings: result.value, loadFailure: null, saveFailure: null });
          } else if (result.outcome !== "cancelled") {
            this.update({ saveFailure: result.failure });
          }
        },
      },
    );
    if (first.outcome === "stored") return first.value;
    // Nothing cancels a save of the settings.
    throw first.outcome === "cancelled"
      ? new Error("The settings save was cancelled.")
      : first.failure;
  }

  /** Forgets what was read and saved, as a freshly opened page knows nothing. */
  reset() {
    this.queue.discard(SETTINGS_SAVE_KEY);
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
