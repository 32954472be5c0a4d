import type { Locator, Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { SETTINGS_DIALOGS } from "../src/dashboard/settings/settingsDialogs";
import {
  installFakeDesktopBridge,
  shot,
  STARTUP_BOUND_MS,
  STEP_BOUND_MS,
  waitForBackend,
} from "./appSession";
import { launchBrowser, PAGE_URL, type Browser } from "./browser";
import { completeProject, PROJECT_NAME } from "./completeProject";
import { expectNoAccessibilityFindings } from "./accessibilityScan";

const WINDOW = { width: 1280, height: 820 };
const NARROWEST = { width: 320, height: 640 };
// Far more presses than the first-run dialog has stops.
const TRAP_PRESSES = 18;

// The step screens by their step bar label and the start of their heading.
const STEPS: [string, RegExp][] = [
  ["Student Setup", /^Student Setup/],
  ["At-a-Glance", /^At-a-Glance/],
  ["Goal Builder", /^Goal Builder/],
  ["Data Sheets", /^Data Sheets/],
  ["Observation Sheets", /^Staff Notes/],
  ["Packet Designer", /^Packet Designer/],
  ["Review & Export", /^Review & Export/],
];

// Dialogs of the Student Setup screen, by the button that opens them and their title.
const STUDENT_SETUP_DIALOGS: [string, string][] = [
  ["Related Services", "Related Service Providers"],
  ["Add Accommodations", "Accommodations/Modifications"],
  ["Add Behavior Plan", "Behavior Plan"],
];

function navButton(page: Page, label: string): Locator {
  return page.getByRole("navigation", { name: "Primary navigation" }).getByRole("button", {
    name: new RegExp(`^${label.replace(/[&]/g, "\\$&")}`),
  });
}

async function openScreen(page: Page, label: string, heading: RegExp) {
  await navButton(page, label).click();
  await page.getByRole("heading", { level: 1, name: heading }).waitFor();
}

// Opens a dialog with its button, scans it and closes it with Escape.
async function scanDialog(page: Page, button: Locator, title: string) {
  await button.click();
  const dialog = page.getByRole("dialog", { name: title, exact: true });
  await dialog.waitFor();
  try {
    await expectNoAccessibilityFindings(page, `the dialog "${title}"`);
  } finally {
    await page.keyboard.press("Escape");
    await dialog.waitFor({ state: "detached" });
  }
}

// The words of the page drawn across two lines though they are narrower than a line of their box
// or than half the window (a column squeezed below that is the fault): a word may break only
// where it is wider than any line the screen could give it. A word is a run of letters and
// digits, so a break after a slash or a hyphen is no fault. Plain script: it runs in the page.
function wordsBrokenThatFit(): string[] {
  const broken: string[] = [];
  const texts = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let text = texts.nextNode(); text !== null; text = texts.nextNode()) {
    let box = text.parentElement;
    while (box && getComputedStyle(box).display.startsWith("inline")) box = box.parentElement;
    if (!box) continue;
    const style = getComputedStyle(box);
    const lineWidth =
      box.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    for (const word of (text.textContent ?? "").matchAll(/[\p{L}\p{N}'’]+/gu)) {
      const range = document.createRange();
      range.setStart(text, word.index);
      range.setEnd(text, word.index + word[0].length);
      const pieces = [...range.getClientRects()].filter((piece) => piece.width > 0);
      const lines = new Set(pieces.map((piece) => Math.round(piece.top)));
      const width = pieces.reduce((sum, piece) => sum + piece.width, 0);
      if (lines.size > 1 && width <= Math.max(lineWidth, window.innerWidth / 2))
        broken.push(word[0]);
    }
  }
  return [...new Set(broken)];
}

async function focusInside(dialog: Locator): Promise<boolean> {
  return dialog.evaluate((element) => element.contains(document.activeElement));
}

describe("every screen and dialog for the keyboard and a screen reader", () => {
  let browser: Browser;
  let page: Page;

  beforeAll(async () => {
    await waitForBackend();
    await completeProject();
    browser = await launchBrowser(WINDOW);
    await browser.context.addInitScript(installFakeDesktopBridge);
    page = browser.context.pages()[0] ?? (await browser.context.newPage());
    page.setDefaultTimeout(STEP_BOUND_MS);
    await page.goto(PAGE_URL);
  });

  afterEach(async (test) => {
    if (test.task.result?.state === "fail") await shot(page, "accessibility-failure.png");
  });

  afterAll(async () => {
    await browser.close();
  });

  it("keeps Tab and Shift+Tab inside the first-run dialog with nothing chosen", async () => {
    const dialog = page.getByRole("dialog", { name: "Which abbreviation does the district use?" });
    await dialog.waitFor({ timeout: STARTUP_BOUND_MS });
    await expectNoAccessibilityFindings(page, "the first-run dialog");
    for (const key of ["Tab", "Shift+Tab"]) {
      for (let press = 0; press < TRAP_PRESSES; press += 1) {
        await page.keyboard.press(key);
        expect(await focusInside(dialog), `${key} press ${press + 1}`).toBe(true);
      }
    }
    await dialog.getByRole("radio").first().check();
    await dialog.getByRole("button", { name: "Continue" }).click();
    await dialog.waitFor({ state: "detached" });
  });

  it("finds nothing on the dashboard and its dialogs", async () => {
    await page.getByRole("article", { name: PROJECT_NAME }).waitFor();
    await expectNoAccessibilityFindings(page, "the dashboard");
    for (const { button, title } of SETTINGS_DIALOGS) {
      await scanDialog(page, page.getByRole("button", { name: button, exact: true }), title);
    }
    await scanDialog(
      page,
      page.getByRole("button", { name: "Create Template" }),
      "Create Template",
    );
    await scanDialog(page, page.getByRole("button", { name: "Manage Brand Kits" }), "Brand Kits");
  });

  it("finds nothing on every step screen and the dialogs of Student Setup", async () => {
    await page
      .getByRole("article", { name: PROJECT_NAME })
      .getByRole("button", { name: "Continue" })
      .click();
    for (const [label, heading] of STEPS) {
      await openScreen(page, label, heading);
      await expectNoAccessibilityFindings(page, `the ${label} screen`);
    }
    await openScreen(page, "Student Setup", /^Student Setup/);
    for (const [button, title] of STUDENT_SETUP_DIALOGS) {
      await scanDialog(page, page.getByRole("button", { name: button, exact: true }), title);
    }
    await page.getByRole("button", { name: "Service area: Reading" }).click();
    await scanDialog(
      page,
      page.getByRole("button", { name: "Add new service area" }),
      "Add Service Area",
    );
  });

  it("shows every screen whole at 320 px, each step name on one line", async () => {
    await page.setViewportSize(NARROWEST);
    const screens: [string, RegExp][] = [["Dashboard", /^Welcome back/], ...STEPS];
    const faults: string[] = [];
    for (const [index, [label, heading]] of screens.entries()) {
      await openScreen(page, label, heading);
      await shot(
        page,
        `screens-320/${String(index).padStart(2, "0")}-${label.replace(/\W+/g, "-")}.png`,
        {
          fullPage: true,
        },
      );
      const brokenNames = await page
        .getByRole("navigation", { name: "Primary navigation" })
        .locator("button > span:first-child")
        .evaluateAll((names) =>
          names
            .filter((name) => name.getClientRects().length !== 1)
            .map((name) => name.textContent),
        );
      if (brokenNames.length > 0)
        faults.push(`${label}: step names broken: ${brokenNames.join(", ")}`);
      const brokenWords = await page.evaluate(wordsBrokenThatFit);
      if (brokenWords.length > 0)
        faults.push(`${label}: words broken inside: ${brokenWords.join(", ")}`);
      // What reaches past the window's right edge, innermost first; what a strip inside the window
      // scrolls sideways (the step bar, a wide table) is inside it.
      const overflowing = await page.evaluate(() => {
        const edge = document.documentElement.clientWidth;
        const scrolledInStrip = (element: Element) => {
          for (let box = element.parentElement; box; box = box.parentElement) {
            if (getComputedStyle(box).overflowX !== "visible")
              return box.getBoundingClientRect().right <= edge + 1;
          }
          return false;
        };
        return [...document.querySelectorAll("body *")]
          .filter((element) => element.getBoundingClientRect().right > edge + 1)
          .filter((element) => !scrolledInStrip(element))
          .slice(-3)
          .map(
            (element) =>
              `${element.tagName.toLowerCase()}.${String(element.getAttribute("class")).slice(0, 60)}`,
          );
      });
      if (overflowing.length > 0)
        faults.push(`${label}: wider than the window: ${overflowing.join(" | ")}`);
      const sideways = await page.evaluate(
        () => document.documentElement.scrollWidth - document.documentElement.clientWidth,
      );
      if (sideways > 0) faults.push(`${label}: the page scrolls ${sideways} px sideways`);
    }
    await page.setViewportSize(WINDOW);
    expect(faults).toEqual([]);
  });
});
