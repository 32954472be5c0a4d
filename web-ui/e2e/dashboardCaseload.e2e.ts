import type { Locator, Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { api, openStudio, shot, type Studio } from "./appSession";

const VIEWPORT = { width: 1280, height: 820 };
const PROJECT_COUNT = 60;
// Far more wheel steps than a list of this length needs.
const MAX_WHEEL_STEPS = 200;
const WHEEL_STEP_PX = 400;

function projectName(number: number): string {
  return `Caseload project ${number}`;
}

function cards(page: Page): Locator {
  return page.getByRole("region", { name: "Projects" }).locator("article");
}

// The list is newest first: the first project made is the last card.
function card(page: Page, number: number): Locator {
  return page.getByRole("article", { name: projectName(number), exact: true });
}

// Turns the wheel until the card is drawn, as a teacher scrolls to a card further down.
async function scrollToCard(page: Page, number: number): Promise<Locator> {
  const wanted = card(page, number);
  for (let step = 0; step < MAX_WHEEL_STEPS; step += 1) {
    if ((await wanted.count()) > 0) {
      await wanted.scrollIntoViewIfNeeded();
      return wanted;
    }
    await page.mouse.wheel(0, WHEEL_STEP_PX);
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
  }
  throw new Error(`${projectName(number)} was never drawn`);
}

async function documentTop(locator: Locator): Promise<number> {
  return locator.evaluate((element) => element.getBoundingClientRect().top + window.scrollY);
}

async function focusedCardPlace(page: Page): Promise<string | null> {
  return page.evaluate(
    () => document.activeElement?.closest("article")?.getAttribute("aria-posinset") ?? null,
  );
}

describe("a caseload of many projects", () => {
  let studio: Studio;

  beforeAll(async () => {
    for (let number = 1; number <= PROJECT_COUNT; number += 1) {
      await api("POST", "/projects", { name: projectName(number) });
    }
    studio = await openStudio(VIEWPORT);
    await card(studio.page, PROJECT_COUNT).waitFor();
  });

  afterEach(async (test) => {
    if (test.task.result?.state === "fail") await shot(studio.page, "caseload-failure.png");
  });

  afterAll(async () => {
    await studio.browser.close();
  });

  it("draws the cards near the view, each counted in the whole list", async () => {
    const { page } = studio;
    const drawn = await cards(page).count();
    expect(drawn).toBeGreaterThan(0);
    expect(drawn).toBeLessThan(PROJECT_COUNT);
    const places = await cards(page).evaluateAll((articles) =>
      articles.map((article) => [
        article.getAttribute("aria-posinset"),
        article.getAttribute("aria-setsize"),
      ]),
    );
    expect(places).toEqual(
      Array.from({ length: drawn }, (_, index) => [String(index + 1), String(PROJECT_COUNT)]),
    );
    await shot(page, "caseload-top.png");
  });

  it("tabs from the last drawn card to the next one", async () => {
    const { page } = studio;
    const lastDrawn = cards(page).last();
    const place = Number(await lastDrawn.getAttribute("aria-posinset"));
    await lastDrawn.getByRole("button", { name: "Archive" }).focus();
    await page.keyboard.press("Tab");
    expect(await focusedCardPlace(page)).toBe(String(place + 1));
    expect(
      await page.evaluate(() => document.activeElement?.getAttribute("aria-label") ?? ""),
    ).toBe(`Select ${projectName(PROJECT_COUNT - place)}`);
  });

  it("keeps the focus on a card that the wheel scrolls far away", async () => {
    const { page } = studio;
    await page.evaluate(() => {
      window.scrollTo(0, 0);
    });
    const first = card(page, PROJECT_COUNT).getByRole("button", { name: "Rename" });
    await first.focus();
    for (let step = 0; step < 10; step += 1) {
      await page.mouse.wheel(0, WHEEL_STEP_PX);
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
    }
    expect(await first.evaluate((button) => button === document.activeElement)).toBe(true);
    await page.keyboard.press("Tab");
    expect(await focusedCardPlace(page)).toBe("1");
  });

  it("keeps a card where it is while rows above it are swapped for space", async () => {
    const { page } = studio;
    const middle = await scrollToCard(page, PROJECT_COUNT / 2);
    const before = await documentTop(middle);
    // A row and more: the rows above the view move out of the document as the wheel turns.
    for (let step = 0; step < 3; step += 1) {
      await page.mouse.wheel(0, WHEEL_STEP_PX / 4);
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
    }
    expect(Math.abs((await documentTop(middle)) - before)).toBeLessThan(1);
    await shot(page, "caseload-middle.png");
  });

  it("scrolls to the last card and archives it from there", async () => {
    const { page } = studio;
    const last = await scrollToCard(page, 1);
    expect(await last.getAttribute("aria-posinset")).toBe(String(PROJECT_COUNT));
    expect(await last.isVisible()).toBe(true);
    await shot(page, "caseload-last-card.png");
    await last.getByRole("button", { name: "Archive" }).click();
    await expect
      .poll(() => cards(page).first().getAttribute("aria-setsize"))
      .toBe(String(PROJECT_COUNT - 1));
    expect(await card(page, 1).count()).toBe(0);
  });
});
