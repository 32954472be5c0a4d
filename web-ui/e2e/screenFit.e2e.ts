import type { Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import {
  WORD_LIST_HTML,
  WORD_LIST_MARKUP,
  WORD_LIST_PLAIN_TEXT,
} from "../src/test/wordListClipboard";
import { STUDENT_FIELDS } from "../src/api/apiClient";
import { DEFAULT_AT_A_GLANCE_SECTIONS } from "../src/steps/atAGlance/atAGlanceDraft";
import {
  api,
  bridgeCalls,
  openStudio,
  setBridgeAnswer,
  shot,
  waitForBackend,
  type Studio,
} from "./appSession";
import { completeProject, PROJECT_NAME, STUDENT_NAME, type Detail } from "./completeProject";

// The window's minimum, its default and a large one.
const WINDOW_SIZES = [
  { width: 960, height: 640 },
  { width: 1280, height: 820 },
  { width: 1600, height: 1000 },
];
const STEP_BAR_WIDTHS = [960, 1024, 1280];
const WIDE_WINDOW = { width: 1600, height: 1000 };
const SMALL_WINDOW = { width: 960, height: 640 };
const NAME_LIMIT = 200;
const LONG_WORD = "Bartholomew".repeat(8) + "Xy"; // 90 letters, no break opportunity
const EMOJI_NAME = "Zoë 🦊 O'Brien 👩🏽‍🏫";
const EMOJI_INITIALS = "Z🦊O👩🏽‍🏫";

const STEPS = [
  "Student Setup",
  "At-a-Glance",
  "Goal Builder",
  "Data Sheets",
  "Observation Sheets",
  "Packet Designer",
  "Review & Export",
];

interface StoredProject {
  student: { name: string; initials: string } | null;
  accommodations: { text: string; text_html: string }[];
}

function navButton(page: Page, label: string) {
  return page.getByRole("navigation", { name: "Primary navigation" }).getByRole("button", {
    name: new RegExp(`^${label.replace(/[&]/g, "\\$&")}`),
  });
}

async function heading(page: Page, title: RegExp) {
  const found = page.getByRole("heading", { level: 1, name: title });
  await found.waitFor();
  return found;
}

async function openProject(page: Page, name: string) {
  await navButton(page, "Dashboard").click();
  await page.getByRole("article", { name }).getByRole("button", { name: "Continue" }).click();
}

async function scrollToBottom(page: Page) {
  await page.evaluate(() => {
    window.scrollTo(0, document.body.scrollHeight);
  });
}

// How far the page reaches past the window's right edge, in pixels.
async function sidewaysOverflow(page: Page): Promise<number> {
  return page.evaluate(
    () => document.documentElement.scrollWidth - document.documentElement.clientWidth,
  );
}

// Whether the element lies wholly inside the window.
async function inView(page: Page, selector: ReturnType<Page["getByRole"]>): Promise<boolean> {
  const box = await selector.boundingBox();
  const size = page.viewportSize();
  if (!box || !size) return false;
  return (
    box.y >= 0 && box.x >= 0 && box.y + box.height <= size.height && box.x + box.width <= size.width
  );
}

async function pasteInto(editor: ReturnType<Page["getByRole"]>, flavours: Record<string, string>) {
  await editor.click();
  await editor.evaluate((element, given) => {
    const data = new DataTransfer();
    for (const [type, text] of Object.entries(given)) data.setData(type, text);
    element.dispatchEvent(
      new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }),
    );
  }, flavours);
}

async function studentSetup(projectId: string, name: string, initials: string) {
  const project = await api<Record<string, unknown> & { student: Record<string, unknown> }>(
    "GET",
    `/projects/${projectId}`,
  );
  const student = Object.fromEntries(STUDENT_FIELDS.map((key) => [key, project.student[key]]));
  return api<StoredProject>("PUT", `/projects/${projectId}/student-setup`, {
    project_name: project.name,
    school_year: project.school_year,
    student: { ...student, name, initials },
    service_areas: project.service_areas,
    audiences: project.audiences,
    accommodations: [],
    accommodations_parent_strengths_enabled: false,
    accommodations_parent_strengths: "",
    behavior_plan: "",
    behavior_plan_sections: [],
    related_service_providers: [],
  });
}

describe("the screens at every window size", () => {
  let studio: Studio;
  let page: Page;
  let project: Detail;

  beforeAll(async () => {
    await waitForBackend();
    project = await completeProject();
    // No file-name template: the suggested names come from the packet versions.
    const settings = await api<{ default_export_settings: object }>(
      "GET",
      "/projects/app-settings",
    );
    await api("PUT", "/projects/app-settings", {
      ...settings,
      default_export_settings: { ...settings.default_export_settings, filename_template: "" },
    });
    studio = await openStudio(WIDE_WINDOW);
    page = studio.page;
  });

  afterEach(async (test) => {
    if (test.task.result?.state === "fail") await shot(page, "screenFit/failure.png");
  });

  afterAll(async () => {
    await studio.browser.close();
  });

  it("pastes a word processor's two-level list as a real list, from either flavour", async () => {
    await openProject(page, PROJECT_NAME);
    await heading(page, /^Review & Export/);
    await navButton(page, "Student Setup").click();
    await heading(page, /^Student Setup/);
    await page.getByRole("button", { name: "Add Accommodations" }).click();
    const dialog = page.getByRole("dialog", { name: "Accommodations/Modifications" });
    await dialog.getByRole("button", { name: "Add New" }).click();
    await dialog.getByRole("button", { name: "Add New" }).click();
    const editors = dialog.getByRole("textbox", {
      name: "Enter accommodations for this content area...",
    });
    await pasteInto(editors.nth(0), {
      "text/plain": WORD_LIST_PLAIN_TEXT,
      "text/html": WORD_LIST_HTML,
    });
    await pasteInto(editors.nth(1), { "text/plain": WORD_LIST_PLAIN_TEXT });
    for (const index of [0, 1]) {
      expect(await editors.nth(index).innerHTML()).toBe(WORD_LIST_MARKUP);
    }
    await shot(page, "screenFit/word-list-paste.png");
    await dialog.getByRole("button", { name: "Save & Close" }).click();
    await expect
      .poll(
        async () =>
          (await api<StoredProject>("GET", `/projects/${project.id}`)).accommodations.map(
            (row) => row.text_html,
          ),
        { timeout: 30_000 },
      )
      .toEqual([WORD_LIST_MARKUP, WORD_LIST_MARKUP]);
    const stored = await api<StoredProject>("GET", `/projects/${project.id}`);
    expect(stored.accommodations[0]?.text).toBe(
      "Extended time\nOn tests and quizzes\nPreferential seating",
    );

    // A plain text area reads the same list and writes it as bullet lines, the level indented.
    const notes = page.getByLabel("Notes", { exact: true }).first();
    for (const flavours of [
      { "text/plain": WORD_LIST_PLAIN_TEXT, "text/html": WORD_LIST_HTML } as Record<string, string>,
      { "text/plain": WORD_LIST_PLAIN_TEXT },
    ]) {
      await notes.fill("");
      await pasteInto(notes, flavours);
      expect(await notes.inputValue()).toBe(
        "\u2022 Extended time\n  \u2022 On tests and quizzes\n\u2022 Preferential seating",
      );
    }
    await shot(page, "screenFit/word-list-plain-paste.png");
  });

  it("keeps a support dialog within 90% of the window's height", async () => {
    await page.setViewportSize(SMALL_WINDOW);
    await page.getByRole("button", { name: "Edit Accommodations" }).click();
    const dialog = page.getByRole("dialog", { name: "Accommodations/Modifications" });
    for (let row = 0; row < 4; row += 1) {
      await dialog.getByRole("button", { name: "Add New" }).click();
    }
    const box = await dialog.boundingBox();
    expect(box?.height).toBeLessThanOrEqual(SMALL_WINDOW.height * 0.9 + 0.5);
    // The rows overflow it: the body scrolls, the header and footer stay.
    expect(box?.height).toBeGreaterThan(SMALL_WINDOW.height * 0.8);
    await shot(page, "screenFit/support-dialog-960x640.png");
    await dialog.getByRole("button", { name: "Done" }).click();
    await page.setViewportSize(WIDE_WINDOW);
  });

  it("opens every next step at its top with the focus on its heading", async () => {
    await page.setViewportSize(SMALL_WINDOW);
    await navButton(page, "Student Setup").click();
    await heading(page, /^Student Setup/);
    const flow: [string, RegExp][] = [
      ["Save & Continue", /^At-a-Glance/],
      ["Save & Continue", /^Goal Builder/],
      ["Save & Continue", /^Data Sheets/],
      ["Save & Continue", /^Staff Notes/],
      ["Continue", /^Packet Designer/],
    ];
    for (const [button, next] of flow) {
      await scrollToBottom(page);
      expect(await page.evaluate(() => window.scrollY)).toBeGreaterThan(0);
      await page.getByRole("button", { name: button, exact: true }).click();
      const shown = await heading(page, next);
      await expect.poll(() => page.evaluate(() => window.scrollY)).toBe(0);
      expect(await shown.evaluate((element) => element === document.activeElement)).toBe(true);
    }
    // The step bar's own buttons too.
    await scrollToBottom(page);
    await navButton(page, "Goal Builder").click();
    const designer = await heading(page, /^Goal Builder/);
    await expect.poll(() => page.evaluate(() => window.scrollY)).toBe(0);
    expect(await designer.evaluate((element) => element === document.activeElement)).toBe(true);
    await page.setViewportSize(WIDE_WINDOW);
  });

  it("keeps every step of the step bar in view at 960, 1024 and 1280 px", async () => {
    for (const current of ["Student Setup", "Review & Export", "Packet Designer"]) {
      await navButton(page, current).click();
      await heading(page, new RegExp(`^${current === "Review & Export" ? "Review" : current}`));
      for (const width of STEP_BAR_WIDTHS) {
        await page.setViewportSize({ width, height: 700 });
        await page.evaluate(() => {
          window.scrollTo(0, 0);
        });
        for (const label of ["Dashboard", ...STEPS]) {
          expect(await inView(page, navButton(page, label)), `${label} at ${width}`).toBe(true);
        }
        const list = page.getByRole("navigation", { name: "Primary navigation" }).locator("ul");
        expect(await list.evaluate((element) => element.scrollWidth - element.clientWidth)).toBe(0);
        if (current === "Packet Designer") await shot(page, `screenFit/step-bar-${width}.png`);
      }
    }
    await page.setViewportSize(WIDE_WINDOW);
  });

  it("shows an export's failure beside the export button, also in a plain browser", async () => {
    await page.setViewportSize(SMALL_WINDOW);
    await navButton(page, "Review & Export").click();
    await heading(page, /^Review & Export/);
    const generate = page.locator("section", {
      has: page.getByRole("heading", { level: 2, name: "Generate PDF" }),
    });
    const exportButton = page.getByRole("button", { name: "Export PDF..." });

    const exportFailed = "The packet could not be exported.";
    const consoleLines: string[] = [];
    page.on("console", (message) => consoleLines.push(message.text()));
    await setBridgeAnswer(page, "select_save_file", {
      error: "The save dialog did not complete successfully.",
    });
    await exportButton.scrollIntoViewIfNeeded();
    await exportButton.click();
    const failure = generate.getByRole("alert");
    await failure.waitFor();
    expect(await failure.textContent()).toBe(exportFailed);
    expect(await inView(page, failure)).toBe(true);
    await shot(page, "screenFit/review-export-failure-960.png");

    // Without the desktop program's command channel.
    await page.evaluate(() => {
      Reflect.deleteProperty(window, "webkit");
    });
    await scrollToBottom(page);
    await exportButton.scrollIntoViewIfNeeded();
    await exportButton.click();
    await expect
      .poll(() => consoleLines)
      .toContain(
        "Desktop command select_save_file failed: The desktop program's commands are not available in a plain browser.",
      );
    expect(await failure.textContent()).toBe(exportFailed);
    expect(await inView(page, failure)).toBe(true);
    await shot(page, "screenFit/review-export-plain-browser-960.png");
    // Nothing at the top of the screen repeats it.
    expect(await page.getByRole("alert").count()).toBe(1);
    await page.reload();
    await page.getByRole("button", { name: "New project" }).waitFor();
    await page.setViewportSize(WIDE_WINDOW);
  });

  it("offers each audience's export a name of its own when there is no template", async () => {
    await openProject(page, PROJECT_NAME);
    await heading(page, /^Review & Export/);
    const suggested: string[] = [];
    for (const version of ["Case Manager", "Substitute"]) {
      await page.getByRole("combobox", { name: "Packet version" }).selectOption({ label: version });
      await setBridgeAnswer(page, "select_save_file", "cancel");
      const before = (await bridgeCalls(page)).length;
      await page.getByRole("button", { name: "Export PDF..." }).click();
      await expect.poll(async () => (await bridgeCalls(page)).length).toBeGreaterThan(before);
      const call = (await bridgeCalls(page)).slice(before).find((entry) => {
        return entry.command === "select_save_file";
      });
      suggested.push(call?.args.suggestedFilename ?? "");
    }
    expect(suggested).toEqual([
      `${STUDENT_NAME} - Case Manager - 2026-2027.pdf`,
      `${STUDENT_NAME} - Substitute - 2026-2027.pdf`,
    ]);
  });

  it("says a name field's limit, wraps an unbroken name and never grows wider than the window", async () => {
    await navButton(page, "Student Setup").click();
    await heading(page, /^Student Setup/);
    const name = page.getByLabel("Student name");
    await studio.browser.context.grantPermissions(["clipboard-read", "clipboard-write"]);
    await page.evaluate((text) => navigator.clipboard.writeText(text), "A".repeat(500));
    await name.fill("");
    await name.focus();
    await page.keyboard.press("Control+V");
    await expect.poll(async () => (await name.inputValue()).length).toBe(NAME_LIMIT);
    await page
      .getByText(
        `Only the first ${NAME_LIMIT} characters fit here; the rest of the pasted text was left out.`,
      )
      .waitFor();
    await shot(page, "screenFit/name-limit.png");

    await name.fill(`${LONG_WORD} ${LONG_WORD}`);
    await page.getByText("All changes saved", { exact: true }).waitFor();
    for (const size of [SMALL_WINDOW, WIDE_WINDOW]) {
      await page.setViewportSize(size);
      await navButton(page, "Dashboard").click();
      await page.getByRole("button", { name: "New project" }).waitFor();
      expect(await sidewaysOverflow(page), `dashboard at ${size.width}`).toBe(0);
      await shot(page, `screenFit/long-name-dashboard-${size.width}.png`, { fullPage: true });
      for (const step of STEPS) {
        await navButton(page, step).click();
        await heading(page, new RegExp(`^${step === "Observation Sheets" ? "Staff Notes" : step}`));
        expect(await sidewaysOverflow(page), `${step} at ${size.width}`).toBe(0);
      }
      await shot(page, `screenFit/long-name-review-${size.width}.png`, { fullPage: true });
    }
    await navButton(page, "Student Setup").click();
    await heading(page, /^Student Setup/);
    await name.fill(STUDENT_NAME);
    await page.getByText("All changes saved", { exact: true }).waitFor();
  });

  it("takes whole characters for initials, in the page and in the backend", async () => {
    await navButton(page, "Student Setup").click();
    await heading(page, /^Student Setup/);
    await page.getByLabel("Initials").fill("");
    await page.getByLabel("Student name").fill(EMOJI_NAME);
    expect(await page.getByLabel("Initials").inputValue()).toBe(EMOJI_INITIALS);
    await page.getByText("All changes saved", { exact: true }).waitFor();
    // The backend derives them itself when none are sent.
    const stored = await studentSetup(project.id, EMOJI_NAME, "");
    expect(stored.student?.initials).toBe(EMOJI_INITIALS);
    await studentSetup(project.id, STUDENT_NAME, "AL");
    await page.reload();
    await page.getByRole("button", { name: "New project" }).waitFor();
  });

  it("stops each sticky panel below what sticks above it at every width and zoom", async () => {
    // Every section filled, so that the screen is long enough to scroll under its strip.
    await api("PUT", `/projects/${project.id}/at-a-glance`, {
      sections: DEFAULT_AT_A_GLANCE_SECTIONS.map(({ id, title }, position) => ({
        id,
        title,
        content: `${title}: notes for the staff.`,
        enabled: true,
        position,
      })),
    });
    // A zoom lays the page out as a narrower one and draws it larger.
    const cases = [
      { width: 1280, height: 800, zoom: 1, sticky: ["At-a-Glance", "Review & Export"] },
      { width: 1024, height: 700, zoom: 1, sticky: ["At-a-Glance"] },
      { width: 1280, height: 800, zoom: 1.25, sticky: ["At-a-Glance"] },
      { width: 1600, height: 1000, zoom: 1, sticky: ["At-a-Glance", "Review & Export"] },
    ];
    const panelHeadings = { "At-a-Glance": "Live preview", "Review & Export": "Generate PDF" };
    for (const { width, height, zoom, sticky } of cases) {
      const viewport = { width: Math.round(width / zoom), height: Math.round(height / zoom) };
      const zoomed = zoom === 1 ? null : await openStudio(viewport, zoom);
      const shown = zoomed?.page ?? page;
      await shown.setViewportSize(viewport);
      try {
        await openProject(shown, PROJECT_NAME);
        for (const step of sticky) {
          const tag = `${step} at ${width}x${height}, zoom ${zoom}`;
          await navButton(shown, step).click();
          await heading(shown, new RegExp(`^${step}`));
          const headingName = panelHeadings[step as keyof typeof panelHeadings];
          await shown.getByRole("heading", { name: headingName }).waitFor();
          await shown.evaluate(() => {
            window.scrollTo(0, 400);
          });
          // Top of the panel (the heading's nearest sticky box) and the bottom of what sticks
          // above it: the status strip, if the screen has one, else the page's bar across the top
          // (none in the wide layout, which has it at the side). Read once the scroll is drawn.
          const place = await shown.evaluate(async (name) => {
            await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
            const found = [...document.querySelectorAll("h2")].find(
              (element) => element.textContent.trim() === name,
            );
            let box = found?.parentElement ?? null;
            while (box && getComputedStyle(box).position !== "sticky") box = box.parentElement;
            const strip = document.querySelector("[data-testid=step-status-strip]");
            const barBottom = document.querySelector("main")?.offsetTop ?? 0;
            return {
              // No sticky box: a panel far below the strip, so that the check fails.
              panelTop: box?.getBoundingClientRect().top ?? Infinity,
              aboveBottom: Math.max(strip?.getBoundingClientRect().bottom ?? 0, barBottom),
              scrolled: window.scrollY,
              scale: window.devicePixelRatio,
            };
          }, headingName);
          expect(place.scale, tag).toBe(zoom);
          expect(place.scrolled, tag).toBeGreaterThan(0);
          // Below, and held there rather than scrolled away.
          expect(place.panelTop, tag).toBeGreaterThanOrEqual(place.aboveBottom - 0.5);
          expect(place.panelTop, tag).toBeLessThanOrEqual(place.aboveBottom + 24);
          await shot(shown, `screenFit/sticky-${step.replace(/\W+/g, "-")}-${width}-${zoom}.png`);
        }
      } finally {
        await zoomed?.browser.close();
      }
    }
    await page.setViewportSize(WIDE_WINDOW);
  });

  it("shows every screen at 960 x 640, 1280 x 820 and 1600 x 1000", async () => {
    await openProject(page, PROJECT_NAME);
    await heading(page, /^Review & Export/);
    for (const size of WINDOW_SIZES) {
      await page.setViewportSize(size);
      const tag = `${size.width}x${size.height}`;
      await navButton(page, "Dashboard").click();
      await page.getByRole("button", { name: "New project" }).waitFor();
      expect(await sidewaysOverflow(page)).toBe(0);
      await shot(page, `screenFit/dashboard-${tag}.png`);
      for (const [index, step] of STEPS.entries()) {
        await navButton(page, step).click();
        await heading(page, new RegExp(`^${step === "Observation Sheets" ? "Staff Notes" : step}`));
        expect(await sidewaysOverflow(page), `${step} at ${tag}`).toBe(0);
        await shot(page, `screenFit/step-${index + 1}-${tag}.png`);
      }
    }
    await page.setViewportSize(WIDE_WINDOW);
  });
});
