import type { Locator, Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { api, openStudio, shot, type Studio } from "./appSession";

const VIEWPORT = { width: 1280, height: 820 };
const PROJECT_COUNT = 40;
// Every card has five Tab stops at most (check box, Continue, Duplicate, Rename, Archive); the
// controls above the list add a handful. Far more presses than the walk needs.
const MAX_TAB_PRESSES = PROJECT_COUNT * 8 + 40;

interface Created {
  id: string;
}

function projectName(number: number): string {
  return `Caseload project ${number}`;
}

// A caseload's mix: plain new projects, students with a grade, a case manager and up to three
// service areas (chips), long names, and renamed projects.
async function createMixedProject(number: number) {
  const created = await api<Created>("POST", "/projects", { name: projectName(number) });
  if (number % 3 !== 0) {
    const areas = ["Reading", "Math", "Speech"].slice(0, number % 4);
    await api("PUT", `/projects/${created.id}/student-setup`, {
      project_name:
        number % 5 === 0
          ? `${projectName(number)} with a name long enough to wrap over two lines`
          : projectName(number),
      school_year: "2026-2027",
      student: {
        name: `Student ${number}`,
        grade: String((number % 5) + 1),
        school: "North Elementary",
        case_manager_first_name: "Dana",
        case_manager_last_name: "Reyes",
        iep_end_date: "2027-05-30",
      },
      service_areas: areas.map((name, position) => ({
        name,
        setting: "Resource room",
        minutes_per_week: 30,
        position,
      })),
      audiences: ["general_education"],
      accommodations: [],
    });
  }
  if (number % 7 === 0) {
    await api("POST", "/projects/bulk-action", {
      project_ids: [created.id],
      action: "rename",
      project_name: `Renamed project ${number}`,
    });
  }
}

function cards(page: Page): Locator {
  return page.getByRole("region", { name: "Projects" }).locator("article");
}

// What has the focus: a card's check box by its name, another control of a card, or a control
// before or after the list.
async function focusedPlace(page: Page): Promise<string> {
  return page.evaluate(() => {
    const active = document.activeElement;
    const list = document.querySelector('[aria-label="Projects"]');
    if (!active || active === document.body || !list) return "body";
    if (list.contains(active)) {
      return active.matches("input[type=checkbox]")
        ? `check box: ${active.getAttribute("aria-label") ?? ""}`
        : "card control";
    }
    return list.compareDocumentPosition(active) & Node.DOCUMENT_POSITION_FOLLOWING
      ? "after"
      : "before";
  });
}

describe("a caseload of many projects", () => {
  let studio: Studio;
  const pageErrors: string[] = [];

  beforeAll(async () => {
    for (let number = 1; number <= PROJECT_COUNT; number += 1) await createMixedProject(number);
    studio = await openStudio(VIEWPORT);
    studio.page.on("pageerror", (error) => {
      pageErrors.push(error.message);
    });
    await cards(studio.page)
      .nth(PROJECT_COUNT - 1)
      .waitFor({ state: "attached" });
  });

  afterEach(async (test) => {
    if (test.task.result?.state === "fail") await shot(studio.page, "caseload-failure.png");
  });

  afterAll(async () => {
    await studio.browser.close();
  });

  it("keeps every card in the document", async () => {
    const { page } = studio;
    expect(await cards(page).count()).toBe(PROJECT_COUNT);
    await shot(page, "caseload-top.png");
  });

  it("tabs from the search field through every card's check box in order, then the library", async () => {
    const { page } = studio;
    const expected = await cards(page).evaluateAll((articles) =>
      articles.map(
        (article) =>
          `check box: ${article.querySelector("input[type=checkbox]")?.getAttribute("aria-label") ?? ""}`,
      ),
    );
    await page.getByRole("searchbox", { name: "Search projects" }).focus();
    const reached: string[] = [];
    let place = "";
    for (let press = 0; press < MAX_TAB_PRESSES && place !== "after"; press += 1) {
      await page.keyboard.press("Tab");
      place = await focusedPlace(page);
      expect(place).not.toBe("body");
      if (place.startsWith("check box")) reached.push(place);
    }
    expect(reached).toEqual(expected);
    expect(place).toBe("after");
    // The first stop after the cards is the template library's.
    const libraryHeading = await page.evaluate(
      () => document.activeElement?.closest("section")?.querySelector("h2")?.textContent ?? "",
    );
    expect(libraryHeading).toBe("Template Library");
    expect(pageErrors).toEqual([]);
    await shot(page, "caseload-library-reached.png");
  });

  it("scrolls to the last card and archives it from there", async () => {
    const { page } = studio;
    const last = cards(page).last();
    const name = await last.locator("h3").innerText();
    await last.scrollIntoViewIfNeeded();
    expect(await last.isVisible()).toBe(true);
    await shot(page, "caseload-last-card.png");
    await last.getByRole("button", { name: "Archive" }).click();
    await expect.poll(() => cards(page).count()).toBe(PROJECT_COUNT - 1);
    expect(await page.getByRole("article", { name, exact: true }).count()).toBe(0);
    expect(pageErrors).toEqual([]);
  });
});
