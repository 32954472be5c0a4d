import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { tmpdir } from "node:os";
import type { Page } from "playwright-core";
import { API_URL, launchBrowser, PAGE_URL, type Browser } from "./browser";

// Generous: the backend and the page server start beside the browser on a busy machine.
export const STARTUP_BOUND_MS = 90_000;
export const STEP_BOUND_MS = 30_000;
const artifacts = process.env.VELLORA_E2E_ARTIFACTS ?? tmpdir();

export interface BridgeCall {
  command: string;
  args: Record<string, string>;
}

// Stands in for the desktop program's command channel: records every command, answers the save
// dialog with a path under /tmp/chosen and every other command with nothing. A test can change
// the answers through window.velloraBridgeAnswers (command -> value, "cancel" for null, or
// { error: sentence } for a failure, which rejects with the plain text as the desktop does).
export function installFakeDesktopBridge() {
  const calls: { command: string; args: Record<string, unknown> }[] = [];
  const answers: Record<string, unknown> = {};
  Object.assign(window, {
    velloraBridgeCalls: calls,
    velloraBridgeAnswers: answers,
    webkit: {
      messageHandlers: {
        vellora: {
          postMessage(message: { command: string; args: Record<string, unknown> }) {
            calls.push(message);
            if (message.command in answers) {
              const answer = answers[message.command];
              if (typeof answer === "object" && answer !== null && "error" in answer) {
                // eslint-disable-next-line @typescript-eslint/prefer-promise-reject-errors
                return Promise.reject(String(answer.error));
              }
              return Promise.resolve(answer === "cancel" ? null : answer);
            }
            if (message.command === "select_save_file") {
              return Promise.resolve(`/tmp/chosen/${String(message.args.suggestedFilename)}`);
            }
            return Promise.resolve(null);
          },
        },
      },
    },
  });
}

export async function bridgeCalls(page: Page): Promise<BridgeCall[]> {
  return page.evaluate(
    () => (window as unknown as { velloraBridgeCalls: BridgeCall[] }).velloraBridgeCalls,
  );
}

export async function setBridgeAnswer(page: Page, command: string, answer: unknown) {
  await page.evaluate(
    ([name, value]) => {
      (window as unknown as { velloraBridgeAnswers: Record<string, unknown> }).velloraBridgeAnswers[
        name as string
      ] = value;
    },
    [command, answer],
  );
}

export async function shot(page: Page, name: string, { fullPage = false } = {}) {
  // Transitions jump to their end, so a picture never catches a colour half-way.
  await page.screenshot({ path: join(artifacts, name), animations: "disabled", fullPage });
}

// One call to the real backend from the test itself (never through the page).
export async function api<T = unknown>(method: string, path: string, body?: unknown): Promise<T> {
  const response = await fetch(`${API_URL}${path}`, {
    method,
    headers: body === undefined ? {} : { "Content-Type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  if (!response.ok)
    throw new Error(`${method} ${path}: ${response.status} ${await response.text()}`);
  return (response.status === 204 ? undefined : await response.json()) as T;
}

export async function waitForBackend() {
  const deadline = Date.now() + STARTUP_BOUND_MS;
  for (;;) {
    try {
      await api("GET", "/health");
      return;
    } catch (failure) {
      if (Date.now() > deadline) throw failure;
      await new Promise((resolve) => setTimeout(resolve, 200));
    }
  }
}

/** The accessible name given to the control holding the focus, or the tag of what else holds it. */
export async function focusedName(page: Page): Promise<string> {
  return page.evaluate(() => {
    const active = document.activeElement;
    return active?.getAttribute("aria-label") ?? active?.tagName ?? "";
  });
}

export async function focusedId(page: Page): Promise<string> {
  return page.evaluate(() => document.activeElement?.id ?? "");
}

/** Answers the page's confirmation dialog that asks `question` with "OK". */
export async function confirmDialog(page: Page, question: string | RegExp) {
  const dialog = page.getByRole("dialog", { name: question });
  await dialog.getByRole("button", { name: "OK" }).click();
  await dialog.waitFor({ state: "detached" });
}

export interface Studio {
  browser: Browser;
  page: Page;
}

// A browser on the dashboard with the terminology already chosen (no first-run dialog) and the fake
// desktop bridge installed.
export async function openStudio(
  viewport = { width: 1565, height: 1000 },
  deviceScaleFactor = 1,
): Promise<Studio> {
  await waitForBackend();
  const settings = await api<Record<string, unknown>>("GET", "/projects/app-settings");
  if (!settings.terminology_preference) {
    await api("PUT", "/projects/app-settings", { ...settings, terminology_preference: "sped" });
  }
  const browser = await launchBrowser(viewport, deviceScaleFactor);
  await browser.context.addInitScript(installFakeDesktopBridge);
  const page = browser.context.pages()[0] ?? (await browser.context.newPage());
  page.setDefaultTimeout(STEP_BOUND_MS);
  await page.goto(PAGE_URL);
  await page.getByRole("button", { name: "New project" }).waitFor({ timeout: STARTUP_BOUND_MS });
  return { browser, page };
}

function backendPid(): number {
  const file = process.env.VELLORA_BACKEND_PID_FILE;
  if (!file)
    throw new Error("VELLORA_BACKEND_PID_FILE is not set; run the test through e2e/run.sh");
  return Number(readFileSync(file, "utf8").trim());
}

async function backendAnswers(): Promise<boolean> {
  try {
    await api("GET", "/health");
    return true;
  } catch {
    return false;
  }
}

// Freezes the backend: requests reach its socket and wait there without an answer.
export function pauseBackend() {
  process.kill(backendPid(), "SIGSTOP");
}

// Ends the backend (also a paused one) and waits until its port is closed.
export async function killBackend() {
  process.kill(backendPid(), "SIGKILL");
  const deadline = Date.now() + STEP_BOUND_MS;
  while (await backendAnswers()) {
    if (Date.now() > deadline) throw new Error("the backend did not stop");
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// Starts the backend again on the same data folder and waits for its health answer.
export async function restartBackend() {
  const script = process.env.VELLORA_BACKEND_RESTART;
  if (!script)
    throw new Error("VELLORA_BACKEND_RESTART is not set; run the test through e2e/run.sh");
  execFileSync("bash", [script]);
  await waitForBackend();
}
