// @vitest-environment node
import type { Page } from "playwright-core";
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

// A card as a caseload shows it: a student with a grade, a case manager and three service areas.
async function createListedProject(index: number) {
  const created = await send("POST", "/projects", { name: `Benchmark project ${index + 1}` });
  await send("PUT", `/projects/${String(created.id)}/student-setup`, {
    project_name: `Benchmark project ${index + 1}`,
    school_year: "2026-2027",
    student: {
      name: `Student ${index + 1}`,
      grade: String((index % 5) + 1),
      school: "North Elementary",
      case_manager_first_name: "Dana",
      case_manager_last_name: "Reyes",
      iep_end_date: "2027-05-30",
    },
    service_areas: ["Reading", "Math", "Speech"].map((name, position) => ({
      name,
      setting: "Resource room",
      minutes_per_week: 30,
      position,
    })),
    audiences: ["general_education", "specials"],
    accommodations: [],
  });
}

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)] ?? 0;
}

// Notes in the page when the project list's answer has been read, and when the frame that first
// shows all its cards has been laid out and painted (a task queued from that frame's animation
// callback runs after its rendering). Plain script text: the test runner's transform would add
// helpers to a function's text that the page does not have.
const NOTE_PAINTED_LIST = `(() => {
  const original = window.fetch.bind(window);
  window.fetch = async (...args) => {
    const response = await original(...args);
    const target = args[0];
    const url = typeof target === "string" ? target : target instanceof URL ? target.href : target.url;
    if (!/\\/projects\\?/.test(url)) return response;
    const readJson = response.json.bind(response);
    response.json = async () => {
      const value = await readJson();
      window.listAnswered = performance.now();
      const watch = () => {
        if (document.querySelectorAll('[aria-label="Projects"] article').length === ${PROJECT_COUNT}) {
          setTimeout(() => { window.cardsPainted = performance.now(); }, 0);
        } else {
          requestAnimationFrame(watch);
        }
      };
      requestAnimationFrame(watch);
      return value;
    };
    return response;
  };
})();`;

interface Load {
  total: number;
  answerToPainted: number;
  nodes: number;
}

async function loadOnce(page: Page): Promise<Load> {
  await page.goto(PAGE_URL);
  const handle = await page.waitForFunction(
    () => {
      const marks = window as unknown as { listAnswered?: number; cardsPainted?: number };
      if (marks.cardsPainted === undefined || marks.listAnswered === undefined) return null;
      const region = document.querySelector('[aria-label="Projects"]');
      const walker = region ? document.createTreeWalker(region) : null;
      let nodes = 0;
      while (walker?.nextNode()) nodes += 1;
      return { total: marks.cardsPainted, answer: marks.listAnswered, nodes };
    },
    undefined,
    { timeout: 120_000, polling: 50 },
  );
  const { total, answer, nodes } = (await handle.jsonValue()) as {
    total: number;
    answer: number;
    nodes: number;
  };
  return { total, answerToPainted: total - answer, nodes };
}

function report(loads: Load[]) {
  const total = median(loads.map((load) => load.total));
  console.log(
    `  page load to ${PROJECT_COUNT} listed projects (median of ${loads.length}): ` +
      `${total.toFixed(0)} ms, ${(total - SPLASH_MINIMUM_MS).toFixed(0)} ms without the splash's ` +
      `fixed ${SPLASH_MINIMUM_MS} ms minimum (still inside: the 250 ms splash fade after the ` +
      "settings and the 220 ms first-list delay)",
  );
  const painted = loads.map((load) => load.answerToPainted);
  console.log(
    `  list answer to ${PROJECT_COUNT} cards painted: median ${median(painted).toFixed(0)} ms ` +
      `(${Math.min(...painted).toFixed(0)} to ${Math.max(...painted).toFixed(0)}), ` +
      `${loads[0]?.nodes ?? 0} DOM nodes in the list`,
  );
}

it("page load to a dashboard listing 200 projects", async () => {
  await waitForBackend();
  // A stored terminology keeps the first-run dialog out of the measurement.
  const current = (await (await fetch(`${API}/projects/app-settings`)).json()) as object;
  await send("PUT", "/projects/app-settings", { ...current, terminology_preference: "sped" });
  for (let index = 0; index < PROJECT_COUNT; index += 1) await createListedProject(index);

  const browser = await launchBrowser({ width: 1565, height: 1000 });
  await browser.context.addInitScript(NOTE_PAINTED_LIST);
  const page = await browser.context.newPage();
  page.on("pageerror", (error) => {
    console.log(`  page error: ${error.message}`);
  });
  const loads: Load[] = [];
  try {
    for (let run = 0; run < RUNS; run += 1) loads.push(await loadOnce(page));
  } finally {
    await browser.close();
  }
  report(loads);
  expect(loads).toHaveLength(RUNS);
});
