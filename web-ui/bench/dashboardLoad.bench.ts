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

// Notes in the page when the project list's answer has been read, when the frame that first
// shows every card in view has been laid out and painted (a task queued from that frame's animation
// callback runs after its rendering): all cards drawn, or the drawn ones reaching past the view's
// bottom edge; and when the frame with every card in the document has been painted (the page may
// draw the first screenful first). Plain script text: the test runner's transform would add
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
      let viewCovered = false;
      const watch = () => {
        const cards = document.querySelectorAll('[aria-label="Projects"] article');
        const last = cards[cards.length - 1];
        const allIn = cards.length === ${PROJECT_COUNT};
        if (!viewCovered && (allIn || (last !== undefined && last.getBoundingClientRect().top >= window.innerHeight))) {
          viewCovered = true;
          setTimeout(() => { window.cardsPainted = performance.now(); }, 0);
        }
        if (allIn) {
          setTimeout(() => { window.allCardsPainted = performance.now(); }, 0);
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

// Scrolls the page until the grid's bottom edge meets the view's and times it to the painted frame
// that shows the last card there: the list reaches every card, not just the first ones. It starts
// once every card is in the document: a grid still growing below the view would move its bottom
// edge away from the place scrolled to, and the last card would never come into view.
const SCROLL_TO_LAST_CARD = `new Promise((resolve) => {
  const region = document.querySelector('[aria-label="Projects"]');
  const started = performance.now();
  window.scrollTo(0, region.getBoundingClientRect().bottom + window.scrollY - window.innerHeight);
  const watch = () => {
    const drawn = region.querySelectorAll("article");
    const last = drawn[drawn.length - 1];
    const place = last?.getAttribute("aria-posinset") ?? String(drawn.length);
    const box = last?.getBoundingClientRect();
    if (place === "${PROJECT_COUNT}" && box.top < window.innerHeight && box.bottom > 0) {
      setTimeout(() => {
        window.scrollTo(0, 0);
        resolve({ ms: performance.now() - started, drawn: drawn.length });
      }, 0);
    } else {
      requestAnimationFrame(watch);
    }
  };
  requestAnimationFrame(watch);
})`;

interface Load {
  total: number;
  answerToPainted: number;
  answerToAllCards: number;
  nodes: number;
  cards: number;
  scrollToLast: number;
  cardsAtLast: number;
}

async function loadOnce(page: Page): Promise<Load> {
  await page.goto(PAGE_URL);
  const handle = await page.waitForFunction(
    () => {
      const marks = window as unknown as {
        listAnswered?: number;
        cardsPainted?: number;
        allCardsPainted?: number;
      };
      if (
        marks.cardsPainted === undefined ||
        marks.allCardsPainted === undefined ||
        marks.listAnswered === undefined
      )
        return null;
      const region = document.querySelector('[aria-label="Projects"]');
      const walker = region ? document.createTreeWalker(region) : null;
      let nodes = 0;
      while (walker?.nextNode()) nodes += 1;
      const cards = region?.querySelectorAll("article").length ?? 0;
      return {
        total: marks.cardsPainted,
        all: marks.allCardsPainted,
        answer: marks.listAnswered,
        nodes,
        cards,
      };
    },
    undefined,
    { timeout: 120_000, polling: 50 },
  );
  const { total, all, answer, nodes, cards } = (await handle.jsonValue()) as {
    total: number;
    all: number;
    answer: number;
    nodes: number;
    cards: number;
  };
  const scrolled = await page.evaluate<{ ms: number; drawn: number }>(SCROLL_TO_LAST_CARD);
  return {
    total,
    answerToPainted: total - answer,
    answerToAllCards: all - answer,
    nodes,
    cards,
    scrollToLast: scrolled.ms,
    cardsAtLast: scrolled.drawn,
  };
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
    `  list answer to the cards in view painted (${PROJECT_COUNT} listed): ` +
      `median ${median(painted).toFixed(0)} ms ` +
      `(${Math.min(...painted).toFixed(0)} to ${Math.max(...painted).toFixed(0)}), ` +
      `${loads[0]?.nodes ?? 0} DOM nodes in the list (${loads[0]?.cards ?? 0} cards in the document)`,
  );
  const allCards = loads.map((load) => load.answerToAllCards);
  console.log(
    `  list answer to every card in the document painted: median ${median(allCards).toFixed(0)} ms ` +
      `(${Math.min(...allCards).toFixed(0)} to ${Math.max(...allCards).toFixed(0)})`,
  );
  console.log(
    `  scroll to the last card, to it painted: median ` +
      `${median(loads.map((load) => load.scrollToLast)).toFixed(0)} ms ` +
      `(${loads[0]?.cardsAtLast ?? 0} cards drawn there)`,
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
