import type { Locator, Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import {
  api,
  focusedId,
  focusedName,
  openStudio,
  shot,
  waitForBackend,
  type Studio,
} from "./appSession";

const WIDE = { width: 1565, height: 1000 };
const SMALL = { width: 960, height: 640 };
const STUDENT = "Zoë O'Neil";

interface StoredProject {
  id: string;
  service_areas: { id: string; name: string }[];
  at_a_glance: { sections: { id: string; content: string; enabled: boolean; position: number }[] };
  goals: {
    id: string;
    title: string;
    statement: string;
    data_sheet_summary: string;
    collection_schedule: string;
    service_area_id: string;
  }[];
  data_sheets: {
    title: string;
    goal_ids: string[];
    blank_instance_count: number;
    template_name: string;
    columns: { title: string; width_percent: number | null }[];
  }[];
  current_step: string;
}

const STRENGTHS = "Kind to classmates.\nLoves graphic novels.";
const NEEDS = "Reading fluency";
const GOALS = [
  {
    title: "Oral reading fluency",
    area: "Reading",
    statement: "By May 2027, Zoë will read a grade-level passage aloud at 80 words per minute.",
    summary: "3 consecutive passages at 80 WPM",
    schedule: "Every other Friday",
  },
  {
    title: "Fraction sums",
    area: "Math",
    statement: "Given ten problems, Zoë will add fractions with unlike denominators.",
    summary: "8 of 10 correct",
    schedule: "Weekly",
  },
];

function nav(page: Page): Locator {
  return page.getByRole("navigation", { name: "Primary navigation" });
}

async function goTo(page: Page, label: string, heading: string) {
  await nav(page)
    .getByRole("button", { name: new RegExp(`^${label}`) })
    .click();
  await page.getByRole("heading", { level: 1, name: `${heading} - ${STUDENT}` }).waitFor();
}

async function allSaved(page: Page) {
  await page.getByText("All changes saved").waitFor();
}

// Each screen as a teacher sees it: the small window, then the wide one down its whole length.
async function pictures(page: Page, name: string) {
  // From the top, so that the sticky bar and preview stand where a reader first sees them.
  await page.evaluate(() => {
    window.scrollTo(0, 0);
  });
  await page.setViewportSize(SMALL);
  await shot(page, `goals-and-sheets-${name}-960.png`);
  await shot(page, `goals-and-sheets-${name}-960-full.png`, { fullPage: true });
  await page.setViewportSize(WIDE);
  await shot(page, `goals-and-sheets-${name}-1565.png`, { fullPage: true });
}

function sectionCard(page: Page, title: string): Locator {
  // The card of that title itself, not a larger card around it.
  return page
    .getByRole("heading", { level: 2, name: title, exact: true })
    .locator("xpath=ancestor::section[1]");
}

describe("At-a-Glance, goals and data sheets in the browser", () => {
  let studio: Studio;
  let page: Page;
  let projectId = "";

  beforeAll(async () => {
    await waitForBackend();
    const project = await api<StoredProject>("POST", "/projects", { name: null });
    projectId = project.id;
    await api("PUT", `/projects/${projectId}/student-setup`, {
      project_name: "",
      school_year: "2026-2027",
      student: { name: STUDENT, grade: "4", iep_end_date: "2027-05-01" },
      service_areas: ["Reading", "Math"].map((name, position) => ({
        id: null,
        name,
        setting: "",
        minutes_per_week: null,
        notes: "",
        position,
      })),
    });
    studio = await openStudio(WIDE);
    page = studio.page;
  });

  afterEach(async (test) => {
    if (test.task.result?.state === "fail")
      await shot(page, "goals-and-sheets-failure.png", { fullPage: true });
  });

  afterAll(async () => {
    await studio.browser.close();
  });

  it("fills the three steps, moves on through the gates and finds everything after a reload", async () => {
    // Student Setup is complete and goals are not, so the project opens on the Goal Builder.
    await page.getByRole("button", { name: "Continue" }).click();
    await page.getByRole("heading", { level: 1, name: `Goal Builder - ${STUDENT}` }).waitFor();
    await pictures(page, "goals-empty");

    await goTo(page, "At-a-Glance", "At-a-Glance");
    await pictures(page, "at-a-glance-empty");
    await page.getByRole("textbox", { name: "Student Strengths" }).fill(STRENGTHS);
    await page.getByRole("textbox", { name: "Areas of Need" }).fill(NEEDS);
    await sectionCard(page, "Areas of Need").getByRole("button", { name: "Up" }).click();
    await page.getByRole("textbox", { name: "Staff Reminders" }).fill("Hidden for now");
    await sectionCard(page, "Staff Reminders").getByRole("checkbox", { name: "Include" }).uncheck();
    await allSaved(page);
    const preview = sectionCard(page, "Live preview");
    expect(await preview.getByText("Hidden for now").count()).toBe(0);
    expect(await preview.getByText("Loves graphic novels.").count()).toBe(1);
    await pictures(page, "at-a-glance");
    await page.getByRole("button", { name: "Save & Continue" }).click();

    await page.getByRole("heading", { level: 1, name: `Goal Builder - ${STUDENT}` }).waitFor();
    for (const [index, goal] of GOALS.entries()) {
      await page.getByRole("button", { name: "Add Goal" }).first().click();
      await page.getByRole("heading", { level: 2, name: `Goal ${index + 1}` }).waitFor();
      // The new goal's first field has the focus.
      expect(await focusedId(page)).toBe("goal-title");
      await page.getByLabel("Goal title").fill(goal.title);
      await page.getByLabel("Service area").selectOption({ label: goal.area });
      await page.getByLabel("Goal statement").fill(goal.statement);
      await page.getByLabel("Data-sheet summary").fill(goal.summary);
      await page.getByLabel("Collection schedule").fill(goal.schedule);
    }
    await page.getByText("This step is complete.").waitFor();
    await allSaved(page);
    await pictures(page, "goals");
    await page.getByRole("button", { name: "Save & Continue" }).click();

    await page.getByRole("heading", { level: 1, name: `Data Sheets - ${STUDENT}` }).waitFor();
    await pictures(page, "data-sheets-empty");
    await page.getByRole("button", { name: "Add the first data sheet" }).click();
    expect(await focusedId(page)).toBe("data-sheet-template");
    await page.getByLabel("# of Tables in Packet").fill("2");
    await page.getByRole("button", { name: "Add Column" }).click();
    const added = sectionCard(page, "Table columns").getByRole("listitem").last();
    expect(await focusedId(page)).toBe("data-sheet-column-4-title");
    await added.getByLabel(/title/).fill("Prompt level");
    await added.getByLabel("Width").selectOption({ label: "Narrow" });
    await page.getByRole("button", { name: "Add Data Sheet" }).first().click();
    await page.getByLabel(/^Goal/).selectOption({ label: GOALS[1]?.title });
    await page.getByText("Data sheet definitions are ready.").waitFor();
    await allSaved(page);
    await pictures(page, "data-sheets-second");
    await page.getByRole("button", { name: /^Sheet 1/ }).click();
    await pictures(page, "data-sheets");
    await page.getByRole("button", { name: "Save & Continue" }).click();
    await expect
      .poll(() =>
        nav(page)
          .locator('[aria-current="page"]')
          .textContent()
          .then((text) => text ?? ""),
      )
      .toMatch(/^Observation Sheets/);

    const stored = await api<StoredProject>("GET", `/projects/${projectId}`);
    expect(stored.at_a_glance.sections.slice(0, 3).map((section) => section.id)).toEqual([
      "strengths",
      "needs",
      "interests",
    ]);
    expect(stored.at_a_glance.sections.slice(0, 2).map((section) => section.content)).toEqual([
      STRENGTHS,
      NEEDS,
    ]);
    expect(stored.at_a_glance.sections.find((section) => section.id === "reminders")).toMatchObject(
      { content: "Hidden for now", enabled: false },
    );
    const areaName = new Map(stored.service_areas.map((area) => [area.id, area.name]));
    expect(
      stored.goals.map((goal) => ({
        title: goal.title,
        area: areaName.get(goal.service_area_id),
        statement: goal.statement,
        summary: goal.data_sheet_summary,
        schedule: goal.collection_schedule,
      })),
    ).toEqual(GOALS);
    expect(stored.data_sheets.map((sheet) => sheet.goal_ids)).toEqual(
      stored.goals.map((goal) => [goal.id]),
    );
    expect(stored.data_sheets[0]).toMatchObject({
      title: GOALS[0]?.title,
      blank_instance_count: 2,
    });
    expect(stored.data_sheets[0]?.columns.at(-1)).toMatchObject({
      title: "Prompt level",
      width_percent: 12,
    });

    await page.reload();
    await page.getByRole("button", { name: "Continue" }).click();
    await expect
      .poll(() =>
        nav(page)
          .locator('[aria-current="page"]')
          .textContent()
          .then((text) => text ?? ""),
      )
      .toMatch(/^Review & Export/);

    await goTo(page, "At-a-Glance", "At-a-Glance");
    expect(await page.getByRole("textbox", { name: "Student Strengths" }).inputValue()).toBe(
      STRENGTHS,
    );
    const second = page.getByRole("heading", { level: 2 }).nth(1);
    expect(await second.textContent()).toBe("Areas of Need");
    const reminders = page.getByRole("textbox", { name: "Staff Reminders" });
    expect(await reminders.inputValue()).toBe("Hidden for now");
    expect(await reminders.isDisabled()).toBe(true);

    await goTo(page, "Goal Builder", "Goal Builder");
    for (const [index, goal] of GOALS.entries()) {
      await page
        .getByRole("button", { name: new RegExp(`^Goal ${index + 1}\\s*${goal.title}$`) })
        .click();
      expect(await page.getByLabel("Goal title").inputValue()).toBe(goal.title);
      expect(
        await page.getByLabel("Service area").evaluate((select) => {
          const list = select as HTMLSelectElement;
          return list.selectedOptions[0]?.textContent;
        }),
      ).toBe(goal.area);
      expect(await page.getByLabel("Goal statement").inputValue()).toBe(goal.statement);
      expect(await page.getByLabel("Data-sheet summary").inputValue()).toBe(goal.summary);
      expect(await page.getByLabel("Collection schedule").inputValue()).toBe(goal.schedule);
    }

    await goTo(page, "Data Sheets", "Data Sheets");
    const list = sectionCard(page, "Data sheet list");
    expect(await list.getByRole("button").allTextContents()).toEqual(
      GOALS.map((goal, index) => `Sheet ${index + 1}${goal.title}1 goal`),
    );
    expect(await page.getByLabel("# of Tables in Packet").inputValue()).toBe("2");
    const lastColumn = sectionCard(page, "Table columns").getByRole("listitem").last();
    expect(await lastColumn.getByLabel(/title/).inputValue()).toBe("Prompt level");
    expect(await lastColumn.getByLabel("Width").inputValue()).toBe("narrow");
    const tables = sectionCard(page, "Packet table preview").getByRole("table");
    expect(await tables.count()).toBe(2);
  });

  // Chromium drops the focus to the page when the focused button goes disabled or leaves.
  it("keeps the focus on a control after a move to a list's end and after a delete", async () => {
    await goTo(page, "At-a-Glance", "At-a-Glance");
    await page.getByRole("button", { name: "Move Staff Reminders up" }).focus();
    await page.keyboard.press("Enter");
    expect(await focusedName(page)).toBe("Move Staff Reminders up");
    await page.getByRole("button", { name: "Move Staff Reminders down" }).focus();
    await page.keyboard.press("Enter");
    expect(await page.getByRole("button", { name: "Move Staff Reminders down" }).isDisabled()).toBe(
      true,
    );
    expect(await focusedName(page)).toBe("Move Staff Reminders up");
    await allSaved(page);
    await shot(page, "goals-and-sheets-focus-after-move.png");

    await goTo(page, "Data Sheets", "Data Sheets");
    const columns = sectionCard(page, "Table columns");
    const titles = columns.getByLabel(/title/);
    const before = await titles.nth((await titles.count()) - 2).inputValue();
    await columns.getByRole("button", { name: "Delete column Prompt level" }).focus();
    await page.keyboard.press("Enter");
    expect(await columns.getByRole("button", { name: "Delete column Prompt level" }).count()).toBe(
      0,
    );
    expect(await focusedName(page)).toBe(`Delete column ${before}`);
    await allSaved(page);
    await shot(page, "goals-and-sheets-focus-after-delete.png");
  });
});
