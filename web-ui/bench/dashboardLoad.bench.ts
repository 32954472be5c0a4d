// @vitest-environment node
import { expect, it } from "vitest";
import { API_URL as API, launchBrowser, PAGE_URL } from "../e2e/browser";

const PROJECT_COUNT = 200;
const RUNS = 5;
const SPLASH_MINIMUM_MS = 1_400;

async function waitForBackend() {
  for (;;) {
    try {
      if ((await fetch(`${API}/health`)).ok) return;
    } catch {
      // not listening yet
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

async function send(method: string, path: string, body: unknown) {
  const answer = await fetch(API + path, {
    method,
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify(body),
  });
  if (!answer.ok) throw new Error(`${method} ${path}: ${answer.status}`);
  return (await answer.json()) as Record<string, unknown>;
}

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)] ?? 0;
}

it("page load to a dashboard listing 200 projects", async () => {
  await waitForBackend();
  // A stored terminology keeps the first-run dialog out of the measurement.
  const current = (await (await fetch(`${API}/projects/app-settings`)).json()) as object;
  await send("PUT", "/projects/app-settings", { ...current, terminology_preference: "sped" });
  for (let index = 0; index < PROJECT_COUNT; index += 1) {
    await send("POST", "/projects", { name: `Benchmark project ${index + 1}` });
  }

  const browser = await launchBrowser({ width: 1565, height: 1000 });
  const page = browser.context.pages()[0] ?? (await browser.context.newPage());
  const times: number[] = [];
  try {
    for (let run = 0; run < RUNS; run += 1) {
      await page.goto(PAGE_URL);
      const handle = await page.waitForFunction(
        (count) =>
          document.querySelectorAll('[aria-label="Projects"] article').length === count
            ? performance.now()
            : 0,
        PROJECT_COUNT,
        { timeout: 120_000, polling: "raf" },
      );
      times.push(await handle.jsonValue());
    }
  } finally {
    await browser.close();
  }
  const total = median(times);
  console.log(
    `  page load to ${PROJECT_COUNT} listed projects (median of ${RUNS}): ${total.toFixed(0)} ms, ` +
      `${(total - SPLASH_MINIMUM_MS).toFixed(0)} ms without the splash's fixed ${SPLASH_MINIMUM_MS} ms minimum ` +
      "(still inside: the 250 ms splash fade after the settings and the 220 ms first-list delay)",
  );
  expect(times).toHaveLength(RUNS);
});
