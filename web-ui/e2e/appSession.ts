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
// the answers through window.velloraBridgeAnswers (command -> value, or "cancel" for null).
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
              if (answer === "fail") return Promise.reject(new Error("command failed"));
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

export interface Studio {
  browser: Browser;
  page: Page;
}

// A browser on the dashboard with the terminology already chosen (no first-run dialog) and the fake
// desktop bridge installed.
export async function openStudio(viewport = { width: 1565, height: 1000 }): Promise<Studio> {
  await waitForBackend();
  const settings = await api<Record<string, unknown>>("GET", "/projects/app-settings");
  if (!settings.terminology_preference) {
    await api("PUT", "/projects/app-settings", { ...settings, terminology_preference: "sped" });
  }
  const browser = await launchBrowser(viewport);
  await browser.context.addInitScript(installFakeDesktopBridge);
  const page = browser.context.pages()[0] ?? (await browser.context.newPage());
  page.setDefaultTimeout(STEP_BOUND_MS);
  page.on("dialog", (dialog) => void dialog.accept());
  await page.goto(PAGE_URL);
  await page.getByRole("button", { name: "New project" }).waitFor({ timeout: STARTUP_BOUND_MS });
  return { browser, page };
}
