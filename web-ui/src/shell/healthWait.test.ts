import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { BACKEND_NOT_ANSWERING, BACKEND_STOPPED } from "../api";
import {
  HEALTH_WAIT_LIMIT_MS,
  formatElapsedSeconds,
  waitForBackend,
  type HealthWaitOutcome,
} from "./healthWait";

const PAUSE_MS = 500;

function recorder(checkHealth: () => Promise<unknown>) {
  const log = { messages: [] as string[], lines: [] as string[], stopped: false };
  const hooks = {
    checkHealth,
    setMessage: (message: string) => log.messages.push(message),
    addLine: (line: string) => log.lines.push(line),
    isStopped: () => log.stopped,
  };
  return { log, hooks };
}

function track(promise: Promise<HealthWaitOutcome>) {
  const state: { outcome?: HealthWaitOutcome } = {};
  void promise.then((outcome) => {
    state.outcome = outcome;
  });
  return state;
}

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

describe("waitForBackend", () => {
  it("adds the lines of attempts 1, 8, 16 and 24 and gives up at the limit", async () => {
    const checkHealth = vi.fn(() => Promise.reject(new Error("Failed to fetch")));
    const { log, hooks } = recorder(checkHealth);
    const state = track(waitForBackend(hooks));

    await vi.advanceTimersByTimeAsync(6 * PAUSE_MS);
    expect(checkHealth).toHaveBeenCalledTimes(7);
    expect(log.lines).toEqual([
      "Checking backend health at 127.0.0.1:8765.",
      "Waiting for the backend sidecar to finish starting.",
    ]);
    await vi.advanceTimersByTimeAsync(PAUSE_MS);
    expect(log.lines.at(-1)).toBe("Backend is still warming up.");
    expect(log.messages.at(-1)).toBe("Starting the local packet engine...");
    await vi.advanceTimersByTimeAsync(8 * PAUSE_MS);
    expect(log.lines.at(-1)).toBe("Latest health check: Failed to fetch");
    await vi.advanceTimersByTimeAsync(8 * PAUSE_MS);
    expect(log.lines.at(-1)).toBe("Still waiting; checking every half second.");
    expect(log.messages.at(-1)).toBe("First launch can take a little longer...");

    await vi.advanceTimersByTimeAsync(HEALTH_WAIT_LIMIT_MS);
    expect(state.outcome).toBe("timed_out");
    expect(checkHealth).toHaveBeenCalledTimes(HEALTH_WAIT_LIMIT_MS / PAUSE_MS);
    expect(log.messages.at(-1)).toBe("The local packet engine is taking longer than expected.");
    expect(log.lines.at(-1)).toBe("Startup timed out while waiting for backend health.");
    expect(new Set(log.lines).size).toBe(log.lines.length);
  });

  it("names a failure that is not an error object", async () => {
    const { log, hooks } = recorder(() => Promise.reject(new Error("x")));
    let attempt = 0;
    hooks.checkHealth = () => {
      attempt += 1;
      // eslint-disable-next-line @typescript-eslint/prefer-promise-reject-errors -- the case under test
      return attempt === 16 ? Promise.reject("refused") : Promise.reject(new Error("x"));
    };
    void waitForBackend(hooks);
    await vi.advanceTimersByTimeAsync(15 * PAUSE_MS);
    expect(log.lines.at(-1)).toBe("Latest health check: Health check failed.");
  });

  it.each([
    { stoppedFrom: 10, stopLineAfter: 16 },
    { stoppedFrom: 20, stopLineAfter: 20 },
    { stoppedFrom: 40, stopLineAfter: 40 },
  ])(
    "shows the backend's stop once, also when it comes after the latest error (attempt $stoppedFrom)",
    async ({ stoppedFrom, stopLineAfter }) => {
      let attempt = 0;
      const { log, hooks } = recorder(() => {
        attempt += 1;
        return Promise.reject(
          new Error(attempt >= stoppedFrom ? BACKEND_STOPPED : BACKEND_NOT_ANSWERING),
        );
      });
      void waitForBackend(hooks);
      const stopLine = `Latest health check: ${BACKEND_STOPPED}`;
      await vi.advanceTimersByTimeAsync((stopLineAfter - 2) * PAUSE_MS);
      expect(log.lines).not.toContain(stopLine);
      await vi.advanceTimersByTimeAsync(PAUSE_MS);
      expect(log.lines.at(-1)).toBe(stopLine);
      await vi.advanceTimersByTimeAsync(HEALTH_WAIT_LIMIT_MS);
      expect(log.lines.filter((line) => line === stopLine)).toHaveLength(1);
    },
  );

  it("holds the splash to 1.4 s after a quick answer", async () => {
    const { log, hooks } = recorder(() => new Promise((resolve) => setTimeout(resolve, 300)));
    const state = track(waitForBackend(hooks));
    await vi.advanceTimersByTimeAsync(300);
    expect(log.messages.at(-1)).toBe("Local packet engine is ready.");
    expect(log.lines.at(-1)).toBe("Backend responded after 0.3s.");
    await vi.advanceTimersByTimeAsync(1_099);
    expect(state.outcome).toBeUndefined();
    await vi.advanceTimersByTimeAsync(1);
    expect(state.outcome).toBe("ready");
  });

  it("stops between steps once told to", async () => {
    const { log, hooks } = recorder(() => Promise.reject(new Error("down")));
    const state = track(waitForBackend(hooks));
    await vi.advanceTimersByTimeAsync(PAUSE_MS);
    log.stopped = true;
    await vi.advanceTimersByTimeAsync(HEALTH_WAIT_LIMIT_MS);
    expect(state.outcome).toBe("stopped");
    expect(log.lines).not.toContain("Startup timed out while waiting for backend health.");
  });
});

describe("formatElapsedSeconds", () => {
  it.each([
    [1_250, "1.3"],
    [2_000, "2"],
    [1_249, "1.2"],
    [50, "0.1"],
    [0, "0"],
  ])("%d ms reads %s", (elapsed, text) => {
    expect(formatElapsedSeconds(elapsed)).toBe(text);
  });
});
