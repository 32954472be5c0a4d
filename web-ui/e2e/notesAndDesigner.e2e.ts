import type { Locator, Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import type { PacketVersionConfig, ProjectDetail } from "../src/api";
import {
  api,
  focusedId,
  focusedName,
  openStudio,
  shot,
  STEP_BOUND_MS,
  type Studio,
} from "./appSession";

const WIDE = { width: 1565, height: 1000 };
const SMALL = { width: 960, height: 640 };

// A project whose four validated steps are complete, with two audiences and so two packet versions.
async function completeProject(): Promise<ProjectDetail> {
  const created = await api<ProjectDetail>("POST", "/projects", { name: null });
  const path = `/projects/${created.id}`;
  const setup = await api<ProjectDetail>("PUT", `${path}/student-setup`, {
    project_name: "",
    school_year: "",
    student: {
      name: "Ana Lopez",
      initials: "",
      grade: "4",
      school: "Cedar Elementary",
      case_manager: "",
      case_manager_first_name: "Maya",
      case_manager_last_name: "Reed",
      case_manager_phone: "555-0100",
      case_manager_email: "",
      case_manager_notes: "",
      iep_end_date: "2027-02-18",
    },
    service_areas: [
      {
        id: null,
        name: "Math",
        setting: "Special Education",
        minutes_per_week: 90,
        notes: "",
        position: 0,
      },
    ],
    audiences: ["case_manager", "substitute"],
    accommodations: [
      {
        id: null,
        content_area: "Math",
        custom_content_area: "",
        text: "Extended time on tests",
        text_html: "",
        position: 0,
      },
    ],
    accommodations_parent_strengths_enabled: false,
    accommodations_parent_strengths: "",
    behavior_plan: "Offer a calm corner after transitions.",
    behavior_plan_sections: [],
    related_service_providers: [],
  });
  const areaId = setup.service_areas[0]?.id ?? "";
  const withGoal = await api<ProjectDetail>("PUT", `${path}/goals`, {
    goals: [
      {
        id: null,
        title: "Fractions",
        statement: "Ana will add fractions with unlike denominators.",
        data_sheet_summary: "Adds fractions",
        collection_schedule: "Weekly",
        service_area_id: areaId,
        mastery_criteria: "",
        progress_monitoring_method: "",
        instructional_notes: "",
        position: 0,
      },
    ],
  });
  await api("PUT", `${path}/at-a-glance`, {
    sections: [
      {
        id: "strengths",
        title: "Strengths",
        content: "Curious and kind.",
        enabled: true,
        position: 0,
      },
    ],
  });
  return api<ProjectDetail>("PUT", `${path}/data-sheets`, {
    data_sheets: [
      {
        id: null,
        title: "Fraction probe",
        sheet_type: "trial_count",
        goal_ids: [withGoal.goals[0]?.id],
        collection_schedule: "Weekly",
        blank_instance_count: 1,
        columns: [
          { id: "date", title: "Date", column_type: "date", position: 0, width_percent: null },
          {
            id: "done",
            title: "Correct",
            column_type: "checkbox",
            position: 1,
            width_percent: null,
          },
        ],
        notes: "",
        template_name: "",
        is_template: false,
        is_observation_form: false,
        position: 0,
      },
    ],
  });
}

function nav(page: Page, label: RegExp): Locator {
  return page
    .getByRole("navigation", { name: "Primary navigation" })
    .getByRole("button", { name: label });
}

async function allSaved(page: Page) {
  await page.getByText("All changes saved").waitFor();
}

function pageRows(page: Page): Locator {
  return page.getByRole("list", { name: "Packet pages" }).locator("li");
}

async function rowLabels(page: Page): Promise<string[]> {
  return pageRows(page).locator("label").allTextContents();
}

function pageRow(page: Page, title: string): Locator {
  return pageRows(page).filter({
    has: page.getByRole("button", { name: `Drag ${title}`, exact: true }),
  });
}

// Presses a row's handle and lets go over another row, in one movement.
async function dragRow(page: Page, title: string, overTitle: string, picture?: string) {
  const handleButton = page.getByRole("button", { name: `Drag ${title}`, exact: true });
  await pageRow(page, overTitle).scrollIntoViewIfNeeded();
  await handleButton.scrollIntoViewIfNeeded();
  const handle = await handleButton.boundingBox();
  const target = await pageRow(page, overTitle).boundingBox();
  const height = page.viewportSize()?.height ?? 0;
  if (target && (target.y < 0 || target.y + target.height > height))
    throw new Error(`${overTitle} is not in view beside ${title}`);
  if (!handle || !target) throw new Error(`cannot drag ${title} over ${overTitle}`);
  await page.mouse.move(handle.x + handle.width / 2, handle.y + handle.height / 2);
  await page.mouse.down();
  await page.mouse.move(target.x + target.width / 2, target.y + target.height / 2, { steps: 1 });
  if (picture) await shot(page, picture);
  await page.mouse.up();
}

async function shotFromTop(page: Page, name: string) {
  await page.evaluate(() => {
    window.scrollTo(0, 0);
  });
  await shot(page, name);
}

function pageIds(project: ProjectDetail, versionIndex: number): string[] {
  const plan: PacketVersionConfig | undefined = project.packet_builder[versionIndex];
  return (
    plan?.pages.map((entry) => (entry.page_type === "custom_text" ? "custom" : entry.id)) ?? []
  );
}

function enabledOf(
  project: ProjectDetail,
  versionIndex: number,
  pageId: string,
): boolean | undefined {
  return project.packet_builder[versionIndex]?.pages.find((entry) => entry.id === pageId)?.enabled;
}

describe("staff notes, custom pages and the packet designer", () => {
  let studio: Studio;
  let project: ProjectDetail;

  beforeAll(async () => {
    studio = await openStudio(WIDE);
    project = await completeProject();
  });

  afterEach(async (test) => {
    if (test.task.result?.state === "fail") await shot(studio.page, "notes-designer-failure.png");
  });

  afterAll(async () => {
    await studio.browser.close();
  });

  async function openProjectAt(step: RegExp) {
    const { page } = studio;
    await page.reload();
    await page
      .getByRole("button", { name: "Continue" })
      .first()
      .waitFor({ timeout: STEP_BOUND_MS * 3 });
    await page.getByRole("button", { name: "Continue" }).first().click();
    await page.getByRole("heading", { name: "Review & Export", level: 1 }).waitFor();
    await nav(page, step).click();
  }

  it("edits the notes step, designs two packet versions and finds them saved after a reload", async () => {
    const { page } = studio;
    await openProjectAt(/Observation Sheets/);
    await page.getByRole("heading", { name: "Staff Notes and Custom Pages - Ana Lopez" }).waitFor();
    await page.getByText("4 columns").waitFor();

    await page.getByRole("button", { name: "Add Custom Page" }).click();
    const panel = page.getByRole("region", { name: "Custom page 1" });
    await panel.getByLabel("Page title").fill("Substitute Plans");
    await panel.locator('[contenteditable="true"]').click();
    await page.keyboard.type("Lunch is at 11:40.");

    await page.getByLabel("Title", { exact: true }).fill("Classroom Observations");
    await page.getByRole("button", { name: "Add Column" }).click();
    await page.getByLabel("Column 5 title").fill("Staff initials");
    await page.getByLabel("Type", { exact: true }).nth(4).selectOption("checkbox");
    await page.getByRole("button", { name: "Delete column 4" }).click();
    await page
      .getByRole("textbox", { name: "Checklist item 1", exact: true })
      .fill("Struggling despite supports");
    await page.getByRole("button", { name: "Remove checklist item 2" }).click();
    await page.getByRole("button", { name: "Add Bullet" }).click();
    await page
      .getByRole("textbox", { name: "Checklist item 10", exact: true })
      .fill("Lunch concerns");
    await allSaved(page);
    await shotFromTop(page, "notes-1565.png");
    await page.setViewportSize(SMALL);
    await shotFromTop(page, "notes-960.png");
    await panel.scrollIntoViewIfNeeded();
    await shot(page, "notes-960-custom-page.png");
    await page.setViewportSize(WIDE);

    const notes = await api<ProjectDetail>("GET", `/projects/${project.id}`);
    const form = notes.data_sheets.find((sheet) => sheet.is_observation_form);
    expect(form?.title).toBe("Classroom Observations");
    expect(form?.columns.map((entry) => [entry.title, entry.column_type])).toEqual([
      ["Date", "date"],
      ["Setting / Context", "text"],
      ["Observation", "notes"],
      ["Staff initials", "checkbox"],
    ]);
    expect(notes.observation_checklist[0]).toBe("Struggling despite supports");
    expect(notes.observation_checklist.at(-1)).toBe("Lunch concerns");
    expect(notes.observation_checklist).not.toContain("Social concerns");
    for (const plan of notes.packet_builder) {
      const custom = plan.pages.at(-1);
      expect([custom?.title, custom?.enabled, custom?.body_text.trim()]).toEqual([
        "Substitute Plans",
        true,
        "Lunch is at 11:40.",
      ]);
    }

    await page.getByRole("button", { name: "Continue", exact: true }).click();
    await page.getByRole("heading", { name: "Packet Designer - Ana Lopez" }).waitFor();
    // The signature page stays out of the list while its application setting is off.
    expect(await rowLabels(page)).toEqual([
      "1. Cover Page",
      "2. At-a-Glance",
      "3. Accommodations/Modifications",
      "4. Behavior Plans",
      "5. Goal Summary",
      "6. Service Areas",
      "7. Data Collection",
      "8. Observations & Notes",
      "9. Substitute Plans",
    ]);
    await page.getByRole("article", { name: "Data Collection - Fractions" }).waitFor();

    // Case Manager: Down, a drag, an untick.
    await pageRow(page, "Cover Page").getByRole("button", { name: "Move Cover Page down" }).click();
    const moveStatus = page.getByRole("status").filter({ hasText: "moved to place" });
    expect(await moveStatus.textContent()).toBe("Cover Page moved to place 2 of 9");
    // Up to the top disables the pressed button: the focus stays with the row, on its Down,
    // and Down from there keeps it.
    await pageRow(page, "Cover Page").getByRole("button", { name: "Move Cover Page up" }).focus();
    await page.keyboard.press("Enter");
    expect(await focusedName(page)).toBe("Move Cover Page down");
    expect((await rowLabels(page))[0]).toBe("1. Cover Page");
    expect(await moveStatus.textContent()).toBe("Cover Page moved to place 1 of 9");
    await page.keyboard.press("Enter");
    expect(await focusedName(page)).toBe("Move Cover Page down");
    // The drag handles are for the pointer: Tab goes from a row's Down to the next row's tick.
    await page.keyboard.press("Tab");
    expect(await focusedId(page)).toBe("packet-page-accommodations");
    await page.keyboard.press("Shift+Tab");
    expect(await focusedName(page)).toBe("Move Cover Page down");
    await dragRow(page, "Observations & Notes", "Goal Summary", "designer-dragging-1565.png");
    await pageRow(page, "Service Areas").getByRole("checkbox").uncheck();
    expect((await rowLabels(page)).slice(0, 6)).toEqual([
      "1. At-a-Glance",
      "2. Cover Page",
      "3. Accommodations/Modifications",
      "4. Behavior Plans",
      "5. Observations & Notes",
      "6. Goal Summary",
    ]);
    const preview = page.getByRole("region", { name: "Packet preview" });
    expect(await preview.getByRole("article").nth(4).getAttribute("aria-label")).toBe(
      "Observations & Notes",
    );
    expect(await preview.getByRole("article", { name: "Service Areas" }).count()).toBe(0);

    // Substitute: Up, an untick, a drag.
    await page.getByLabel("Packet version").selectOption({ label: "Substitute" });
    await pageRow(page, "Substitute Plans")
      .getByRole("button", { name: "Move Substitute Plans up" })
      .click();
    await pageRow(page, "Goal Summary").getByRole("checkbox").uncheck();
    await dragRow(page, "Data Collection", "Goal Summary");
    await allSaved(page);
    await shotFromTop(page, "designer-1565.png");
    await page.setViewportSize(SMALL);
    await shotFromTop(page, "designer-960.png");
    await preview.scrollIntoViewIfNeeded();
    await shot(page, "designer-960-preview.png");
    await page.setViewportSize(WIDE);

    const expectedCaseManager = [
      "at_a_glance",
      "cover",
      "accommodations",
      "accommodations_signature",
      "behavior",
      "observations",
      "goal_summary",
      "services",
      "data_collection",
      "custom",
    ];
    const expectedSubstitute = [
      "cover",
      "at_a_glance",
      "accommodations",
      "accommodations_signature",
      "behavior",
      "data_collection",
      "goal_summary",
      "services",
      "custom",
      "observations",
    ];
    const designed = await api<ProjectDetail>("GET", `/projects/${project.id}`);
    expect(pageIds(designed, 0)).toEqual(expectedCaseManager);
    expect(pageIds(designed, 1)).toEqual(expectedSubstitute);
    expect(enabledOf(designed, 0, "services")).toBe(false);
    expect(enabledOf(designed, 1, "goal_summary")).toBe(false);
    expect(enabledOf(designed, 1, "services")).toBe(true);

    await openProjectAt(/Packet Designer/);
    await page.getByRole("heading", { name: "Packet Designer - Ana Lopez" }).waitFor();
    expect(await rowLabels(page)).toEqual([
      "1. At-a-Glance",
      "2. Cover Page",
      "3. Accommodations/Modifications",
      "4. Behavior Plans",
      "5. Observations & Notes",
      "6. Goal Summary",
      "7. Service Areas",
      "8. Data Collection",
      "9. Substitute Plans",
    ]);
    expect(await pageRow(page, "Service Areas").getByRole("checkbox").isChecked()).toBe(false);
    await page.getByLabel("Packet version").selectOption({ label: "Substitute" });
    expect((await rowLabels(page)).slice(4)).toEqual([
      "5. Data Collection",
      "6. Goal Summary",
      "7. Service Areas",
      "8. Substitute Plans",
      "9. Observations & Notes",
    ]);
    expect(await pageRow(page, "Goal Summary").getByRole("checkbox").isChecked()).toBe(false);
  });

  it("shows a service area's setting in the district's terminology, as the packet prints it", async () => {
    const { page } = studio;
    const settings = await api<Record<string, unknown>>("GET", "/projects/app-settings");
    await api("PUT", "/projects/app-settings", { ...settings, terminology_preference: "ese" });
    try {
      await openProjectAt(/Packet Designer/);
      await page.getByLabel("Packet version").selectOption({ label: "Substitute" });
      const card = page
        .getByRole("region", { name: "Packet preview" })
        .getByRole("article", { name: "Service Areas" });
      await card.getByText("Exceptional Student Education", { exact: true }).waitFor();
      expect(await card.getByText("Special Education", { exact: true }).count()).toBe(0);
    } finally {
      await api("PUT", "/projects/app-settings", settings);
    }
  });
});
