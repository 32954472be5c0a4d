import type { Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import type { PacketVersionConfig } from "../src/api";
import {
  api,
  killBackend,
  openStudio,
  restartBackend,
  shot,
  STEP_BOUND_MS,
  waitForBackend,
  type Studio,
} from "./appSession";
import { completeProject, PROJECT_NAME, type Detail } from "./completeProject";

const NARROW_WINDOW = { width: 960, height: 640 };

interface StoredStudent {
  student: { school: string; case_manager_notes: string } | null;
}

async function stored(projectId: string): Promise<StoredStudent["student"]> {
  return (await api<StoredStudent>("GET", `/projects/${projectId}`)).student;
}

async function storedSchool(projectId: string): Promise<string | undefined> {
  return (await stored(projectId))?.school;
}

function navButton(page: Page, label: string) {
  return page
    .getByRole("navigation", { name: "Primary navigation" })
    .getByRole("button", { name: new RegExp(`^${label}`) });
}

async function statusReads(page: Page, text: string) {
  await page.getByText(text, { exact: true }).first().waitFor();
}

async function storedPlan(projectId: string): Promise<PacketVersionConfig[]> {
  return (await api<{ packet_builder: PacketVersionConfig[] }>("GET", `/projects/${projectId}`))
    .packet_builder;
}

// Gives every packet version of the project one custom page, for the notes step to write.
async function addCustomPage(projectId: string) {
  const plan = await storedPlan(projectId);
  if (plan.some((config) => config.pages.some((entry) => entry.id === "custom_kept"))) return;
  await api("PUT", `/projects/${projectId}/packet-builder`, {
    packet_versions: plan.map((config) => ({
      ...config,
      pages: [
        ...config.pages,
        {
          id: "custom_kept",
          title: "Custom Page",
          page_type: "custom_text",
          enabled: true,
          position: config.pages.length,
          body_text: "",
          body_html: "",
        },
      ],
    })),
  });
}

function designerRow(page: Page, title: string) {
  return page
    .getByRole("list", { name: "Packet pages" })
    .locator("li")
    .filter({ has: page.getByRole("button", { name: `Drag ${title}`, exact: true }) });
}

async function openStudentSetup(page: Page) {
  if (!(await page.getByRole("button", { name: "New project" }).isVisible())) {
    await navButton(page, "Dashboard").click();
  }
  await page
    .getByRole("article", { name: PROJECT_NAME })
    .getByRole("button", { name: "Continue" })
    .click();
  await navButton(page, "Student Setup").click();
  await page.getByRole("heading", { name: /^Student Setup/, level: 1 }).waitFor();
  await statusReads(page, "Draft ready");
}

describe("changes a teacher types are kept", () => {
  let studio: Studio;
  let page: Page;
  let project: Detail;

  beforeAll(async () => {
    await waitForBackend();
    project = await completeProject();
    studio = await openStudio();
    page = studio.page;
  });

  afterEach(async (test) => {
    if (test.task.result?.state === "fail") await shot(page, "keptChanges/failure.png");
  });

  afterAll(async () => {
    await studio.browser.close();
  });

  it.each([
    ["a step-bar click", (target: Page) => navButton(target, "At-a-Glance").click()],
    ["the dashboard", (target: Page) => navButton(target, "Dashboard").click()],
  ])("stores an edit followed at once by %s", async (_name, leave) => {
    await openStudentSetup(page);
    const school = `School left by ${_name}`;
    await page.getByLabel("School", { exact: true }).fill(school);
    await leave(page);
    await expect.poll(() => storedSchool(project.id), { timeout: STEP_BOUND_MS }).toBe(school);
  });

  it("opens a step again on the draft still waiting for the backend, and builds on it", async () => {
    await openStudentSetup(page);
    await killBackend();
    const school = page.getByLabel("School", { exact: true });
    await school.fill("Typed while the backend was down");
    await statusReads(page, "Save failed");
    await navButton(page, "At-a-Glance").click();
    await page.getByRole("heading", { name: /^At-a-Glance/, level: 1 }).waitFor();
    await navButton(page, "Student Setup").click();
    await page.getByRole("heading", { name: /^Student Setup/, level: 1 }).waitFor();
    expect(await school.inputValue()).toBe("Typed while the backend was down");
    await statusReads(page, "Save failed");
    await shot(page, "keptChanges/reopened-on-waiting-draft.png");
    await school.press("End");
    await school.pressSequentially(", and more");
    await restartBackend();
    await statusReads(page, "All changes saved");
    await expect
      .poll(() => storedSchool(project.id), { timeout: STEP_BOUND_MS })
      .toBe("Typed while the backend was down, and more");
  });

  it("keeps the page order the designer stored when the notes step saves the packet right after", async () => {
    await addCustomPage(project.id);
    await openStudentSetup(page);
    await navButton(page, "Packet Designer").click();
    await page.getByRole("heading", { name: /^Packet Designer/, level: 1 }).waitFor();
    const before = await storedPlan(project.id);
    await designerRow(page, "Cover Page").getByRole("button", { name: "Down" }).click();
    await navButton(page, "Observation Sheets").click();
    await page
      .getByRole("region", { name: "Custom page 1" })
      .getByLabel("Page title")
      .fill("Written after the new order");
    await statusReads(page, "All changes saved");

    const after = await storedPlan(project.id);
    const firstVersion = after.find(
      (config) => config.packet_version_id === before[0]?.packet_version_id,
    );
    const ids = (plan: PacketVersionConfig | undefined) => plan?.pages.map((entry) => entry.id);
    expect(ids(before[0])?.indexOf("cover")).toBe(0);
    expect(ids(firstVersion)?.indexOf("cover")).toBeGreaterThan(0);
    for (const config of after) {
      expect(config.pages.find((entry) => entry.id === "custom_kept")?.title).toBe(
        "Written after the new order",
      );
    }
  });

  it("stores an edit followed at once by a reload", async () => {
    await openStudentSetup(page);
    await page.getByLabel("School", { exact: true }).fill("School left by a reload");
    await page.reload();
    await expect
      .poll(() => storedSchool(project.id), { timeout: STEP_BOUND_MS })
      .toBe("School left by a reload");
    await page.getByRole("button", { name: "New project" }).waitFor();
  });

  it("sends all three parts of the notes step's pending save when the page reloads", async () => {
    await addCustomPage(project.id);
    await openStudentSetup(page);
    await navButton(page, "Observation Sheets").click();
    await page.getByLabel("Title", { exact: true }).fill("Form left by a reload");
    await page
      .getByRole("textbox", { name: "Checklist item 1", exact: true })
      .fill("Checklist left by a reload");
    await page
      .getByRole("region", { name: "Custom page 1" })
      .getByLabel("Page title")
      .fill("Page left by a reload");
    await page.reload();
    const storedNotes = async () => {
      const detail = await api<{
        data_sheets: { is_observation_form: boolean; title: string }[];
        observation_checklist: string[];
        packet_builder: PacketVersionConfig[];
      }>("GET", `/projects/${project.id}`);
      return [
        detail.data_sheets.find((sheet) => sheet.is_observation_form)?.title,
        detail.observation_checklist[0],
        detail.packet_builder[0]?.pages.find((entry) => entry.id === "custom_kept")?.title,
      ];
    };
    await expect
      .poll(storedNotes, { timeout: STEP_BOUND_MS })
      .toEqual(["Form left by a reload", "Checklist left by a reload", "Page left by a reload"]);
  });

  it("stores the pending edit when the desktop program asks the page to flush before closing", async () => {
    await openStudentSetup(page);
    await page.getByLabel("School", { exact: true }).fill("School flushed on close");
    await page.evaluate(async () => {
      await (
        window as { velloraFlushPendingSaves?: () => Promise<void> }
      ).velloraFlushPendingSaves?.();
    });
    expect(await storedSchool(project.id)).toBe("School flushed on close");
  });

  it("stores a change made while the backend dies once it is back, with no further typing", async () => {
    await openStudentSetup(page);
    await page.getByLabel("School", { exact: true }).fill("Typed while the backend died");
    await killBackend();
    await statusReads(page, "Save failed");
    expect(await page.getByRole("alert").innerText()).toBe(
      "The backend is not answering. Your changes are kept on this screen and will be saved when it is back.",
    );
    await shot(page, "keptChanges/save-failed-header-in-view.png");
    await restartBackend();
    await statusReads(page, "All changes saved");
    expect(await storedSchool(project.id)).toBe("Typed while the backend died");
    expect(await page.getByRole("alert").count()).toBe(0);
  });

  it("stays on the screen when Save & Continue cannot store the draft, keeping status and error in view", async () => {
    await openStudentSetup(page);
    await killBackend();
    for (const viewport of [{ width: 1565, height: 1000 }, NARROW_WINDOW]) {
      await page.setViewportSize(viewport);
      await page.getByRole("button", { name: "Save & Continue" }).click();
      await statusReads(page, "Save failed");
      const strip = page.getByTestId("step-status-strip");
      await strip.waitFor();
      expect(await strip.innerText()).toContain("Save failed");
      expect(await strip.innerText()).toContain("The backend is not answering.");
      expect(await strip.isVisible()).toBe(true);
      await shot(page, `keptChanges/save-continue-backend-down-${viewport.width}.png`);
    }
    expect(await page.getByRole("heading", { name: /^Student Setup/, level: 1 }).isVisible()).toBe(
      true,
    );

    await page.evaluate(() => {
      window.dispatchEvent(new CustomEvent("vellora:backend-stopped"));
    });
    await page
      .getByTestId("step-status-strip")
      .getByText(/^The backend stopped and could not be started again\./)
      .waitFor();
    await shot(page, "keptChanges/backend-stopped-960.png");

    await restartBackend();
    await statusReads(page, "All changes saved");
    await page
      .getByPlaceholder("Preferred contact times")
      .fill("Saved after the backend came back");
    await statusReads(page, "All changes saved");
    await page.getByRole("button", { name: "Save & Continue" }).click();
    await page.getByRole("heading", { name: /^At-a-Glance/, level: 1 }).waitFor();
    expect((await stored(project.id))?.case_manager_notes).toBe(
      "Saved after the backend came back",
    );
  });

  it("keeps a refused draft's own change over a rename made on the dashboard since", async () => {
    await navButton(page, "Dashboard").click();
    await page.getByRole("button", { name: "New project" }).click();
    await page.getByRole("heading", { name: "Student Setup", level: 1 }).waitFor();
    await page.getByLabel("Student name").fill("Mia Chen");
    await page.getByRole("button", { name: "Add service area" }).click();
    const row = page.getByRole("article", { name: "Service area 1" });
    await row.getByRole("button", { name: /^Select service area/ }).click();
    await row.getByRole("button", { name: "Math", exact: true }).click();
    await statusReads(page, "All changes saved");
    const [created] = await api<{ id: string; name: string }[]>(
      "GET",
      `/projects?archived=false&search=${encodeURIComponent("Mia Chen")}`,
    );
    const projectId = created?.id ?? "";
    // More minutes than a week holds: the backend refuses the step, and the draft is kept.
    const minutes = row.getByLabel("Minutes per week");
    await minutes.fill("20000");
    await statusReads(page, "Save failed");

    await navButton(page, "Dashboard").click();
    await page.getByRole("button", { name: "Rename Mia Chen" }).click();
    await page.getByLabel("Project rename").fill("Mia - spring packet");
    await page
      .getByRole("region", { name: "Selected projects" })
      .getByRole("button", { name: "Rename", exact: true })
      .click();
    await page
      .getByRole("article", { name: "Mia - spring packet" })
      .getByRole("button", { name: "Start setup" })
      .click();
    await page.getByRole("heading", { name: /^Student Setup/, level: 1 }).waitFor();
    expect(await page.getByLabel("Project name").inputValue()).toBe("Mia - spring packet");
    expect(await minutes.inputValue()).toBe("20000");
    await statusReads(page, "Save failed");
    await shot(page, "keptChanges/refused-draft-over-rename.png");

    await minutes.fill("120");
    await statusReads(page, "All changes saved");
    const stored = await api<{ name: string; service_areas: { minutes_per_week: number }[] }>(
      "GET",
      `/projects/${projectId}`,
    );
    expect(stored.name).toBe("Mia - spring packet");
    expect(stored.service_areas[0]?.minutes_per_week).toBe(120);
  });
});
