import { BACKEND_STOPPED } from "../api";

export const HEALTH_WAIT_LIMIT_MS = 60_000;
export const HEALTH_RETRY_PAUSE_MS = 500;
export const SPLASH_MINIMUM_MS = 1_400;

const ATTEMPT_STILL_WARMING = 8;
const ATTEMPT_SHOW_LATEST_ERROR = 16;
const ATTEMPT_FIRST_LAUNCH = 24;

export type HealthWaitOutcome = "ready" | "timed_out" | "stopped";

export interface HealthWaitHooks {
  checkHealth: () => Promise<unknown>;
  setMessage: (message: string) => void;
  addLine: (line: string) => void;
  isStopped: () => boolean;
}

function pause(ms: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// Tenths of a second, halves rounded up, with no trailing zero: 1,250 ms gives "1.3", 2,000 ms "2".
export function formatElapsedSeconds(elapsedMs: number): string {
  return String(Math.floor(elapsedMs / 100 + 0.5) / 10);
}

function latestErrorLine(error: unknown): string {
  return `Latest health check: ${error instanceof Error ? error.message : "Health check failed."}`;
}

function failureLines(attempt: number, error: unknown, hooks: HealthWaitHooks): void {
  if (attempt === 1) hooks.addLine("Waiting for the backend sidecar to finish starting.");
  if (attempt === ATTEMPT_STILL_WARMING) {
    hooks.setMessage("Starting the local packet engine...");
    hooks.addLine("Backend is still warming up.");
  }
  if (attempt === ATTEMPT_SHOW_LATEST_ERROR) hooks.addLine(latestErrorLine(error));
  if (attempt === ATTEMPT_FIRST_LAUNCH) {
    hooks.setMessage("First launch can take a little longer...");
    hooks.addLine("Still waiting; checking every half second.");
  }
}

// Asks the backend's health route one request at a time until it answers or the limit passes.
export async function waitForBackend(hooks: HealthWaitHooks): Promise<HealthWaitOutcome> {
  const startedAt = Date.now();
  hooks.setMessage("Checking the local packet engine...");
  hooks.addLine("Checking backend health at 127.0.0.1:8765.");
  const deadline = startedAt + HEALTH_WAIT_LIMIT_MS;
  // The desktop program's word that the backend stopped for good is shown even when it comes
  // after the latest error was: no later attempt can succeed.
  let stopShown = false;
  for (let attempt = 1; !hooks.isStopped() && Date.now() < deadline; attempt += 1) {
    try {
      await hooks.checkHealth();
    } catch (error) {
      if (hooks.isStopped()) return "stopped";
      failureLines(attempt, error, hooks);
      const stopped = error instanceof Error && error.message === BACKEND_STOPPED;
      if (stopped && !stopShown && attempt >= ATTEMPT_SHOW_LATEST_ERROR) {
        // The latest error's own line says it when the stop came before that line.
        if (attempt > ATTEMPT_SHOW_LATEST_ERROR) hooks.addLine(latestErrorLine(error));
        stopShown = true;
      }
      await pause(HEALTH_RETRY_PAUSE_MS);
      continue;
    }
    if (hooks.isStopped()) return "stopped";
    const elapsed = Date.now() - startedAt;
    hooks.setMessage("Local packet engine is ready.");
    hooks.addLine(`Backend responded after ${formatElapsedSeconds(elapsed)}s.`);
    await pause(Math.max(0, SPLASH_MINIMUM_MS - elapsed));
    return hooks.isStopped() ? "stopped" : "ready";
  }
  if (hooks.isStopped()) return "stopped";
  hooks.setMessage("The local packet engine is taking longer than expected.");
  hooks.addLine("Startup timed out while waiting for backend health.");
  return "timed_out";
}
