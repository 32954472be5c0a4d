import type { Locator, Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import {
  bridgeCalls,
  confirmDialog,
  installFakeDesktopBridge,
  setBridgeAnswer,
  shot,
  STARTUP_BOUND_MS,
  STEP_BOUND_MS,
} from "./appSession";
import { launchBrowser, PAGE_URL, type Browser } from "./browser";

const WIDE_VIEWPORT = { width: 1565, height: 1000 };
const NARROW_VIEWPORT = { width: 1564, height: 1000 };

function projectCards(page: Page): Locator {
  return page.getByRole("region", { name: "Projects" }).locator("article");
}

describe("a new user's first visit", () => {
  let browser: Browser;
  let page: Page;

  beforeAll(async () => {
    browser = await launchBrowser(WIDE_VIEWPORT);
    await browser.context.addInitScript(installFakeDesktopBridge);
    page = browser.context.pages()[0] ?? (await browser.context.newPage());
    page.setDefaultTimeout(STEP_BOUND_MS);
  });

  afterEach(async (test) => {
    if (test.task.result?.state === "fail") await shot(page, "failure.png");
  });

  afterAll(async () => {
    await browser.close();
  });

  it("walks from the splash to a project and through the dashboard's actions", async () => {
    await page.goto(PAGE_URL);
    // The splash stays at least 1.4 s, so it is caught while it shows.
    const splashHeading = () =>
      page.evaluate(() => document.querySelector(".tamsel-splash h1")?.textContent ?? "");
    await expect.poll(splashHeading).toBe("RiVu Vellora");
    await shot(page, "splash.png");

    const dialog = page.getByRole("dialog", { name: "Which abbreviation does the district use?" });
    await dialog.waitFor({ timeout: STARTUP_BOUND_MS });
    const continueButton = dialog.getByRole("button", { name: "Continue" });
    expect(await continueButton.isDisabled()).toBe(true);
    await dialog.getByRole("radio", { name: /ESE/ }).check();
    await shot(page, "terminology-dialog.png");
    await continueButton.click();
    await dialog.waitFor({ state: "detached" });
    await expect.poll(() => page.title()).toBe("ESE Vellora");
    expect(await page.getByText("ESE Vellora", { exact: true }).isVisible()).toBe(true);
    const titleCalls = (await bridgeCalls(page)).filter(
      (call) => call.command === "set_window_title",
    );
    expect(titleCalls.at(-1)?.args.title).toBe("ESE Vellora");

    await page.getByRole("heading", { name: "Your studio is ready" }).waitFor();
    await shot(page, "dashboard-empty.png");

    await page.getByRole("button", { name: "New project" }).click();
    await page.getByRole("heading", { name: "Student Setup", level: 1 }).waitFor();
    await shot(page, "student-setup-new-project.png");
    const nav = page.getByRole("navigation", { name: "Primary navigation" });
    await nav.getByRole("button", { name: /Dashboard/ }).click();
    await projectCards(page).first().waitFor();
    expect(await projectCards(page).count()).toBe(1);
    const firstName = (await projectCards(page).first().locator("h3").textContent()) ?? "";
    expect(firstName).not.toBe("");

    const search = page.getByRole("searchbox", { name: "Search projects" });
    await search.fill("no project is called this");
    await page.getByRole("heading", { name: "No matching projects" }).waitFor();
    await search.fill(firstName);
    await projectCards(page).first().waitFor();
    // The list shows "Loading projects..." in place of the cards while a load runs, so a click
    // before the cleared search's load has answered could land on no card at all.
    const unfiltered = page.waitForResponse(
      (answer) =>
        answer.url().includes("/api/v1/projects?") &&
        new URL(answer.url()).searchParams.get("search") === "",
    );
    await search.fill("");
    await unfiltered;
    await projectCards(page).first().waitFor();

    await projectCards(page).first().getByRole("button", { name: "Archive" }).click();
    await page.getByRole("heading", { name: "Your studio is ready" }).waitFor();
    await page.getByRole("button", { name: "Archived", exact: true }).click();
    const archivedCard = projectCards(page).first();
    await archivedCard.getByRole("button", { name: "Restore" }).click();
    await page.getByRole("heading", { name: "No archived projects" }).waitFor();
    await page.getByRole("button", { name: "Active", exact: true }).click();
    await projectCards(page).first().waitFor();

    await projectCards(page).first().getByRole("button", { name: "Duplicate" }).click();
    const wizard = page.getByRole("heading", { name: "Duplicate wizard" });
    await wizard.waitFor();
    await page.getByRole("button", { name: "Create Copy" }).click();
    await page.getByRole("heading", { name: "Student Setup", level: 1 }).waitFor();
    await nav.getByRole("button", { name: /Dashboard/ }).click();
    await expect.poll(() => projectCards(page).count(), { timeout: STEP_BOUND_MS }).toBe(2);

    await projectCards(page).first().getByRole("checkbox").check();
    // A failed copy shows the dashboard's own sentence; the desktop's goes to the console.
    const diskFull = "Could not save the exported packet: No space left on device";
    const consoleLines: string[] = [];
    page.on("console", (message) => consoleLines.push(message.text()));
    await setBridgeAnswer(page, "copy_export_to", { error: diskFull });
    await page.getByRole("button", { name: "Export Selected JSON" }).click();
    await page
      .getByRole("alert")
      .getByText("Project JSON export could not be completed.", { exact: true })
      .waitFor();
    expect(await page.getByText(diskFull).count()).toBe(0);
    expect(consoleLines).toContain(`Desktop command copy_export_to failed: ${diskFull}`);
    await setBridgeAnswer(page, "copy_export_to", null);
    await page.getByRole("button", { name: "Export Selected JSON" }).click();
    await page.getByText("Saved 1 project JSON backup.").waitFor();
    const copy = (await bridgeCalls(page)).find((call) => call.command === "copy_export_to");
    const backupPath = copy?.args.sourcePath ?? "";
    expect(backupPath).toMatch(/\.json$/);

    await page.getByRole("button", { name: "Import / Export Projects" }).click();
    const importDialog = page.getByRole("dialog", { name: "Import / Export Projects" });
    await importDialog.getByLabel("Choose project JSON files").setInputFiles(backupPath);
    await importDialog.getByText("Imported 1 project.").waitFor();
    await importDialog.getByRole("button", { name: "Close" }).click();
    await expect.poll(() => projectCards(page).count(), { timeout: STEP_BOUND_MS }).toBe(3);
    await shot(page, "dashboard-1565.png");

    await page.setViewportSize(NARROW_VIEWPORT);
    await shot(page, "dashboard-1564.png");
    const narrowNav = await nav.boundingBox();
    expect(narrowNav?.width).toBeGreaterThan(NARROW_VIEWPORT.width / 2);
    await page.setViewportSize(WIDE_VIEWPORT);
    const wideNav = await nav.boundingBox();
    expect(wideNav?.width).toBeLessThan(WIDE_VIEWPORT.width / 4);

    await projectCards(page).first().getByRole("button", { name: "Archive" }).click();
    await expect.poll(() => projectCards(page).count(), { timeout: STEP_BOUND_MS }).toBe(2);
    await page.getByRole("button", { name: "Archived", exact: true }).click();
    await projectCards(page).first().getByRole("button", { name: "Delete" }).click();
    await confirmDialog(page, /^Permanently delete ".+"\? This cannot be undone\.$/);
    await page.getByRole("heading", { name: "No archived projects" }).waitFor();
  });
});
