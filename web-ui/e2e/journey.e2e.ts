import { execFileSync } from "node:child_process";
import { mkdtempSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Locator, Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import type { ProjectDetail } from "../src/api";
import {
  api,
  bridgeCalls,
  confirmDialog,
  installFakeDesktopBridge,
  shot,
  STARTUP_BOUND_MS,
  STEP_BOUND_MS,
  type BridgeCall,
} from "./appSession";
import { launchBrowser, PAGE_URL, type Browser } from "./browser";

// A teacher's whole first session, from the first start to a project restored from its backup.
const WIDE = { width: 1565, height: 1000 };
const STUDENT = "Maëlle Okafor";
const PROJECT_NAME = `${STUDENT} - 2026-2027`;
const GOAL = "Reading fluency";

function nav(page: Page, label: string): Locator {
  return page
    .getByRole("navigation", { name: "Primary navigation" })
    .getByRole("button", { name: new RegExp(`^${label}`) });
}

function projectCard(page: Page): Locator {
  return page.getByRole("article", { name: PROJECT_NAME });
}

async function stepHeading(page: Page, title: string) {
  await page.getByRole("heading", { level: 1, name: `${title} - ${STUDENT}` }).waitFor();
}

async function allSaved(page: Page) {
  await page.getByText("All changes saved").waitFor();
}

async function picture(page: Page, name: string) {
  await page.evaluate(() => {
    window.scrollTo(0, 0);
  });
  await shot(page, `journey/${name}.png`);
}

function lastCall(calls: BridgeCall[], command: string): BridgeCall | undefined {
  return calls.filter((call) => call.command === command).at(-1);
}

// The backend's copy of the file the save dialog was answered for.
async function exportedFile(page: Page, button: RegExp, extension: string): Promise<string> {
  const before = (await bridgeCalls(page)).length;
  await page.getByRole("button", { name: button }).click();
  // The packet is rendered on the spot, which takes a while on a busy machine.
  await expect
    .poll(async () => lastCall((await bridgeCalls(page)).slice(before), "copy_export_to"), {
      timeout: STARTUP_BOUND_MS,
    })
    .toBeDefined();
  const calls = (await bridgeCalls(page)).slice(before);
  expect(lastCall(calls, "select_save_file")?.args.extension).toBe(extension);
  return lastCall(calls, "copy_export_to")?.args.sourcePath ?? "";
}

describe("the teacher's journey", () => {
  let browser: Browser;
  let page: Page;
  const scratch = mkdtempSync(join(tmpdir(), "vellora-journey-e2e-"));
  const logo = join(scratch, "district-logo.png");

  beforeAll(async () => {
    execFileSync("convert", [
      "-size",
      "96x96",
      "xc:#1d6fa5",
      "-fill",
      "#f4b400",
      "-draw",
      "circle 48,48 48,20",
      logo,
    ]);
    browser = await launchBrowser(WIDE);
    await browser.context.addInitScript(installFakeDesktopBridge);
    page = browser.context.pages()[0] ?? (await browser.context.newPage());
    page.setDefaultTimeout(STEP_BOUND_MS);
  });

  afterEach(async (test) => {
    if (test.task.result?.state === "fail") await shot(page, "journey/failure.png");
  });

  afterAll(async () => {
    await browser.close();
    rmSync(scratch, { recursive: true, force: true });
  });

  it("starts for the first time with the splash and the terminology choice", async () => {
    await page.goto(PAGE_URL);
    await expect
      .poll(
        () => page.evaluate(() => document.querySelector(".tamsel-splash h1")?.textContent ?? ""),
        { timeout: STEP_BOUND_MS },
      )
      .toBe("RiVu Vellora");
    await shot(page, "journey/01-splash.png");
    const dialog = page.getByRole("dialog", { name: "Which abbreviation does the district use?" });
    await dialog.waitFor({ timeout: STARTUP_BOUND_MS });
    await dialog.getByRole("radio", { name: /^ESS/ }).check();
    await shot(page, "journey/02-terminology.png");
    await dialog.getByRole("button", { name: "Continue" }).click();
    await expect.poll(() => page.title(), { timeout: STEP_BOUND_MS }).toBe("ESS Vellora");
    await page.getByRole("heading", { name: "Your studio is ready" }).waitFor();
    await picture(page, "03-dashboard-empty");
  });

  it("keeps a brand kit with a logo and a palette of its own", async () => {
    await page.getByRole("button", { name: "Manage Brand Kits" }).click();
    const kits = page.getByRole("dialog", { name: "Brand Kits" });
    await kits.getByLabel("Brand Kit Name").fill("Riverside District");
    await kits.getByLabel("Cover logo", { exact: true }).setInputFiles(logo);
    await kits.getByText("Current cover logo: district-logo.png").waitFor();
    await shot(page, "journey/04-brand-kit.png");
    await kits.getByRole("button", { name: "Close" }).first().click();
    const [kit] = await api<{ name: string; logo_relative_path: string }[]>(
      "GET",
      "/projects/brand-kits",
    );
    expect(kit?.name).toBe("Riverside District");
    expect(kit?.logo_relative_path).not.toBe("");

    await page.getByRole("button", { name: "Create Template" }).click();
    const editor = page.getByRole("dialog", { name: "Create Template" });
    await editor.getByLabel("Template Name").fill("Riverside Packet");
    await editor.getByRole("button", { name: "Edit Color Palette" }).click();
    await editor.getByLabel("Primary", { exact: true }).fill("#1d6fa5");
    await editor.getByRole("button", { name: "Add New Palette" }).click();
    const naming = page.getByRole("dialog", { name: "Add New Palette" });
    await naming.getByRole("textbox", { name: "Palette name" }).fill("Riverside Blue");
    await naming.getByRole("button", { name: "Add Palette" }).click();
    await expect
      .poll(() => editor.getByLabel("Color Palette").locator("option:checked").textContent(), {
        timeout: STEP_BOUND_MS,
      })
      .toBe("Riverside Blue");
    await shot(page, "journey/05-palette.png");
    await editor.getByRole("button", { name: "Save Template" }).click();
    await editor.waitFor({ state: "detached" });
    const palettes = await api<{ id: string; name: string }[]>("GET", "/projects/themes");
    const palette = palettes.find((entry) => entry.name === "Riverside Blue");
    const template = (
      await api<{ name: string; theme_id: string; customization: { primary_color: string } }[]>(
        "GET",
        "/projects/template-library",
      )
    ).find((item) => item.name === "Riverside Packet");
    expect(template?.theme_id).toBe(palette?.id);
    expect(template?.customization.primary_color).toBe("#1d6fa5");
  });

  it("takes a new project through the seven steps", async () => {
    await page.getByRole("button", { name: "New project" }).click();
    await page.getByRole("heading", { name: "Student Setup", level: 1 }).waitFor();
    await page.getByLabel("Student name").fill(STUDENT);
    await page.getByLabel("Grade").fill("3");
    await page.getByLabel("IEP end date").fill("2027-04-30");
    await page.getByRole("button", { name: "Add the first service area" }).click();
    await page
      .getByRole("article", { name: "Service area 1" })
      .getByRole("button", { name: "Select service area" })
      .click();
    await page
      .getByRole("group", { name: "Service area names" })
      .getByRole("button", { name: "Reading", exact: true })
      .click();
    await page.getByRole("checkbox", { name: "Case Manager" }).check();
    await page.getByRole("checkbox", { name: "Substitute" }).check();
    await page.getByText("This step is complete.").waitFor();
    await allSaved(page);
    await picture(page, "06-student-setup");
    await page.getByRole("button", { name: "Save & Continue" }).click();

    await stepHeading(page, "At-a-Glance");
    await page.getByRole("textbox", { name: "Student Strengths" }).fill("Asks good questions.");
    await allSaved(page);
    await picture(page, "07-at-a-glance");
    await page.getByRole("button", { name: "Save & Continue" }).click();

    await stepHeading(page, "Goal Builder");
    await page.getByRole("button", { name: "Add Goal" }).first().click();
    await page.getByLabel("Goal title").fill(GOAL);
    await page.getByLabel("Service area").selectOption({ label: "Reading" });
    await page.getByLabel("Goal statement").fill("Maëlle will read 90 words per minute.");
    await page.getByLabel("Data-sheet summary").fill("90 WPM");
    await page.getByLabel("Collection schedule").fill("Weekly");
    await page.getByText("This step is complete.").waitFor();
    await allSaved(page);
    await picture(page, "08-goal-builder");
    await page.getByRole("button", { name: "Save & Continue" }).click();

    await stepHeading(page, "Data Sheets");
    await page.getByRole("button", { name: "Add the first data sheet" }).click();
    await page.getByText("Data sheet definitions are ready.").waitFor();
    await allSaved(page);
    await picture(page, "09-data-sheets");
    await page.getByRole("button", { name: "Save & Continue" }).click();

    await stepHeading(page, "Staff Notes and Custom Pages");
    await page.getByRole("button", { name: "Add Custom Page" }).click();
    const custom = page.getByRole("region", { name: "Custom page 1" });
    await custom.getByLabel("Page title").fill("Substitute Plans");
    await custom.locator('[contenteditable="true"]').click();
    await page.keyboard.type("Recess duty is at 10:15.");
    await allSaved(page);
    await picture(page, "10-staff-notes");
    await page.getByRole("button", { name: "Continue", exact: true }).click();

    await stepHeading(page, "Packet Designer");
    await page.getByRole("article", { name: `Data Collection - ${GOAL}` }).waitFor();
    await picture(page, "11-packet-designer");
    await page.getByRole("button", { name: "Continue to Review" }).click();

    await stepHeading(page, "Review & Export");
    await page.getByText("All required packet sections are ready for export.").waitFor();
    await page.getByRole("button", { name: "Create Preview" }).click();
    await page.getByTitle("Packet PDF preview").waitFor();
    await picture(page, "12-review");
  });

  let backupPath = "";

  it("exports a PDF and a ZIP and saves a backup", async () => {
    const pdf = await exportedFile(page, /^Export PDF/, "pdf");
    const info = execFileSync("pdfinfo", [pdf], { encoding: "utf8" });
    expect(Number(/^Pages:\s+(\d+)/m.exec(info)?.[1])).toBeGreaterThan(1);
    const text = execFileSync("pdftotext", [pdf, "-"], { encoding: "utf8" });
    expect(text).toContain(STUDENT.toUpperCase());
    expect(text).toContain(GOAL);
    expect(text).toContain("Recess duty is at 10:15.");

    await page.getByRole("combobox", { name: "Export mode" }).selectOption("zip_archive");
    const zip = await exportedFile(page, /^Export ZIP/, "zip");
    const unpacked = join(scratch, "zip");
    execFileSync("unzip", ["-q", zip, "-d", unpacked]);
    const entries = readdirSync(unpacked).sort();
    expect(entries).toHaveLength(2);
    expect(entries[0]).toContain("Case Manager");
    expect(entries[1]).toContain("Substitute");

    backupPath = await exportedFile(page, /^Create Backup/, "json");
    expect(backupPath).toMatch(/\.json$/);
    await page.getByRole("heading", { name: "Latest backup" }).waitFor();
    await picture(page, "13-review-exported");
  });

  it("deletes the project and brings it back from the backup", async () => {
    await nav(page, "Dashboard").click();
    await projectCard(page).getByRole("button", { name: "Archive" }).click();
    await page.getByRole("heading", { name: "Your studio is ready" }).waitFor();
    await page.getByRole("button", { name: "Archived", exact: true }).click();
    await projectCard(page).getByRole("button", { name: "Delete" }).click();
    await confirmDialog(page, `Permanently delete "${PROJECT_NAME}"? This cannot be undone.`);
    await page.getByRole("heading", { name: "No archived projects" }).waitFor();
    expect(await api<unknown[]>("GET", "/projects")).toHaveLength(0);
    await page.getByRole("button", { name: "Active", exact: true }).click();

    await page.getByRole("button", { name: "Import / Export Projects" }).click();
    const dialog = page.getByRole("dialog", { name: "Import / Export Projects" });
    await dialog.getByLabel("Choose project JSON files").setInputFiles(backupPath);
    await dialog.getByText("Imported 1 project.").waitFor();
    await shot(page, "journey/14-imported.png");
    await dialog.getByRole("button", { name: "Close" }).click();
    await projectCard(page).waitFor();
    const [summary] = await api<{ id: string }[]>("GET", "/projects");
    const restored = await api<ProjectDetail>("GET", `/projects/${summary?.id ?? ""}`);
    expect(restored.student?.name).toBe(STUDENT);
    expect(restored.goals.map((goal) => goal.title)).toEqual([GOAL]);
    expect(restored.data_sheets.some((sheet) => !sheet.is_observation_form)).toBe(true);
    expect(restored.packet_builder[0]?.pages.at(-1)?.title).toBe("Substitute Plans");
    await picture(page, "15-dashboard-restored");
  });

  it("changes the terminology and the title follows", async () => {
    await page.getByRole("button", { name: "District Terminology", exact: true }).click();
    const dialog = page.getByRole("dialog", { name: "District Terminology" });
    await dialog.getByRole("radio", { name: /^ESE/ }).check();
    await shot(page, "journey/16-settings.png");
    await dialog.getByRole("button", { name: "Save Settings" }).click();
    await dialog.waitFor({ state: "detached" });
    await expect.poll(() => page.title(), { timeout: STEP_BOUND_MS }).toBe("ESE Vellora");
    expect(lastCall(await bridgeCalls(page), "set_window_title")?.args.title).toBe("ESE Vellora");
    await picture(page, "17-dashboard-ese");
  });
});
