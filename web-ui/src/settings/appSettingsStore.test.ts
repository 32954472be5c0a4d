import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ApiError, BackendUnreachableError, type AppSettings } from "../api";
import { FIRST_RETRY_DELAY_MS, SaveQueue } from "../autosave/saveQueue";
import { DEFAULT_APP_SETTINGS } from "../catalogue";
import { AppSettingsStore } from "./appSettingsStore";

function settings(year: string): AppSettings {
  return { ...DEFAULT_APP_SETTINGS, default_school_year: year };
}

let read: ReturnType<typeof vi.fn<() => Promise<AppSettings>>>;
let save: ReturnType<typeof vi.fn<(sent: AppSettings) => Promise<AppSettings>>>;
let store: AppSettingsStore;
let changes: number;

beforeEach(() => {
  vi.useFakeTimers();
  read = vi.fn<() => Promise<AppSettings>>();
  save = vi.fn<(sent: AppSettings) => Promise<AppSettings>>();
  // The backend stays down for the health check: only the timed retries run.
  const queue = new SaveQueue({ checkHealth: () => Promise.reject(new Error("down")) });
  store = new AppSettingsStore(queue, { read, save });
  changes = 0;
  store.subscribe(() => {
    changes += 1;
  });
});

afterEach(() => {
  vi.useRealTimers();
});

const years = () => save.mock.calls.map(([sent]) => sent.default_school_year);

describe("reading the settings", () => {
  it("reads once for every screen that asks, and again only after a failed read", async () => {
    read.mockRejectedValueOnce(new ApiError("Disk is full.", 500));
    await expect(store.load()).rejects.toThrow("Disk is full.");
    expect(store.getState().loadFailure).toBeInstanceOf(ApiError);

    read.mockResolvedValue(settings("2026-2027"));
    const [first, second] = await Promise.all([store.load(), store.load()]);
    expect(first).toBe(second);
    await store.load();
    expect(read).toHaveBeenCalledTimes(2);
    expect(store.getState()).toMatchObject({ settings: first, loadFailure: null });
  });
});

describe("saving the settings", () => {
  it("hands the stored record to every reader", async () => {
    const stored = settings("2027-2028");
    save.mockResolvedValue(stored);
    await expect(store.save(settings("2027-2028"))).resolves.toBe(stored);
    expect(store.getState().settings).toBe(stored);
    expect(changes).toBe(1);
  });

  it.each<[string, Error]>([
    ["no answer", new BackendUnreachableError()],
    ["a 503 from a server in front", new ApiError("Service Unavailable", 503)],
  ])("retries after %s, with the newest settings, until one stores", async (_case, failure) => {
    save.mockRejectedValueOnce(failure).mockRejectedValueOnce(failure);
    await expect(store.save(settings("A"))).rejects.toBe(failure);
    expect(store.getState().saveFailure).toBe(failure);

    // A newer save replaces the waiting retry of the older one.
    await expect(store.save(settings("B"))).rejects.toBe(failure);
    save.mockImplementation((sent) => Promise.resolve(sent));
    await vi.advanceTimersByTimeAsync(FIRST_RETRY_DELAY_MS - 1);
    expect(years()).toEqual(["A", "B"]);
    await vi.advanceTimersByTimeAsync(1);
    expect(years()).toEqual(["A", "B", "B"]);
    expect(store.getState()).toMatchObject({ saveFailure: null });
    expect(store.getState().settings?.default_school_year).toBe("B");
    await vi.advanceTimersByTimeAsync(60_000);
    expect(save).toHaveBeenCalledTimes(3);
  });

  it("keeps a refusal without retrying until the next save stores", async () => {
    const refusal = new ApiError("default_school_year: too long", 422);
    save.mockRejectedValueOnce(refusal).mockImplementation((sent) => Promise.resolve(sent));
    await expect(store.save(settings("too long"))).rejects.toBe(refusal);
    await vi.advanceTimersByTimeAsync(60_000);
    expect(save).toHaveBeenCalledTimes(1);
    expect(store.getState().saveFailure).toBe(refusal);
    await store.save(settings("2027-2028"));
    expect(store.getState().saveFailure).toBeNull();
  });

  it("lets a late answer of an older save leave the newer settings", async () => {
    let answerOlder: (stored: AppSettings) => void = () => undefined;
    save
      .mockReturnValueOnce(
        new Promise((resolve) => {
          answerOlder = resolve;
        }),
      )
      .mockImplementation((sent) => Promise.resolve(sent));
    const older = store.save(settings("old"));
    await store.save(settings("new"));
    answerOlder(settings("old"));
    await older;
    expect(store.getState().settings?.default_school_year).toBe("new");
  });

  it("keeps what a save stored while a read was on its way", async () => {
    let answerRead: (found: AppSettings) => void = () => undefined;
    read.mockReturnValue(
      new Promise((resolve) => {
        answerRead = resolve;
      }),
    );
    save.mockImplementation((sent) => Promise.resolve(sent));
    const reading = store.load();
    await store.save(settings("saved"));
    answerRead(settings("read before the save"));
    expect((await reading).default_school_year).toBe("saved");
    expect(store.getState().settings?.default_school_year).toBe("saved");
  });
});
