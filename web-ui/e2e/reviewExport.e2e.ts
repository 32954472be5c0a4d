import { execFileSync } from "node:child_process";
import { mkdtempSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import type { Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import {
  api,
  bridgeCalls,
  openStudio,
  setBridgeAnswer,
  shot,
  waitForBackend,
  type BridgeCall,
  type Studio,
} from "./appSession";
import { completeProject, PROJECT_NAME, STUDENT_NAME, type Detail } from "./completeProject";

function lastCall(calls: BridgeCall[], command: string): BridgeCall | undefined {
  return calls.filter((call) => call.command === command).at(-1);
}

function pdfPages(path: string): number {
  const info = execFileSync("pdfinfo", [path], { encoding: "utf8" });
  return Number(/^Pages:\s+(\d+)/m.exec(info)?.[1]);
}

function pdfText(path: string): string {
  // Taken as printed: a word left whole carries no soft hyphen into the PDF's text.
  return execFileSync("pdftotext", ["-layout", path, "-"], { encoding: "utf8" });
}

// Where an element lies in the window, against the bars that stay over the page's top.
async function placeInWindow(page: Page, selector: string) {
  return page.locator(selector).evaluate((element) => {
    const bars = [...document.querySelectorAll("aside, [data-testid=step-status-strip]")].map(
      (bar) => bar.getBoundingClientRect().bottom,
    );
    const { top, bottom } = element.getBoundingClientRect();
    return { top, bottom, barsBottom: Math.max(0, ...bars), windowBottom: window.innerHeight };
  });
}

// Scrolls the page so that the control sits at the window's bottom edge, as a person reaching
// for it would leave it; what its action brings then opens under the fold.
async function atWindowBottom(page: Page, label: RegExp | string) {
  await page.getByRole("button", { name: label }).evaluate((button) => {
    button.scrollIntoView({ block: "end" });
  });
}

async function focusedName(page: Page): Promise<string> {
  return page.evaluate(() => document.activeElement?.textContent ?? "");
}

async function exportWith(page: Page, label: RegExp): Promise<BridgeCall[]> {
  const before = (await bridgeCalls(page)).length;
  await page.getByRole("button", { name: label }).click();
  await page.getByRole("button", { name: label }).waitFor(); // "Exporting..." is over
  await expect.poll(async () => (await bridgeCalls(page)).length).toBeGreaterThan(before);
  return (await bridgeCalls(page)).slice(before);
}

describe("Review & Export", () => {
  let studio: Studio;
  let page: Page;
  let project: Detail;
  const scratch = mkdtempSync(join(tmpdir(), "vellora-review-e2e-"));

  beforeAll(async () => {
    await waitForBackend();
    project = await completeProject();
    studio = await openStudio();
    page = studio.page;
    // Exports are named by the application's default file-name template.
    const settings = await api<{ default_export_settings: object }>(
      "GET",
      "/projects/app-settings",
    );
    await api("PUT", "/projects/app-settings", {
      ...settings,
      default_export_settings: {
        ...settings.default_export_settings,
        filename_template: "<Student Name> - <Packet Type>",
      },
    });
  });

  afterEach(async (test) => {
    if (test.task.result?.state === "fail") await shot(page, "reviewExport/failure.png");
  });

  afterAll(async () => {
    await studio.browser.close();
    rmSync(scratch, { recursive: true, force: true });
  });

  it("previews, exports a PDF and a ZIP, and backs the project up", async () => {
    const card = page.getByRole("article", { name: PROJECT_NAME });
    await card.getByRole("button", { name: "Continue" }).click();
    await page
      .getByRole("heading", { level: 1, name: `Review & Export - ${STUDENT_NAME}` })
      .waitFor();
    await page.getByText("All required packet sections are ready for export.").waitFor();
    const versions = page.getByRole("combobox", { name: "Packet version" });
    expect(await versions.locator("option").allTextContents()).toEqual([
      "Base Packet",
      "Case Manager",
      "Substitute",
    ]);

    // A template choice is saved at once, its palette with it.
    const fieldNotes = page.getByRole("button", { name: /^Field Notes/ });
    await fieldNotes.click();
    await expect
      .poll(async () => (await api<Detail>("GET", `/projects/${project.id}`)).packet_template_id)
      .toBe("field_notes");
    expect((await api<Detail>("GET", `/projects/${project.id}`)).theme_id).toBe("field_notes");

    // The preview: a typed PDF shown in a frame of the screen. In a laptop's window (one column
    // once its scroll bar is taken off) it opens under the fold; its top comes into view and the
    // focus is back on the button.
    await page.setViewportSize({ width: 1200, height: 800 });
    await atWindowBottom(page, "Create Preview");
    await page.getByRole("button", { name: "Create Preview" }).click();
    const frame = page.getByTitle("Packet PDF preview");
    await frame.waitFor();
    await page.getByRole("button", { name: "Create Preview" }).waitFor();
    const preview = await placeInWindow(page, "iframe");
    expect(preview.top).toBeGreaterThanOrEqual(preview.barsBottom);
    expect(preview.top).toBeLessThan(preview.windowBottom);
    expect(await focusedName(page)).toBe("Create Preview");
    await shot(page, "reviewExport/review-preview-1200.png");
    const shown = await frame.evaluate(async (element) => {
      const blob = await (await fetch((element as HTMLIFrameElement).src)).blob();
      return { type: blob.type, head: await blob.slice(0, 5).text() };
    });
    expect(shown).toEqual({ type: "application/pdf", head: "%PDF-" });

    // A PDF of the case manager's version, written by the backend and copied to the chosen place.
    await atWindowBottom(page, /^Export PDF/);
    const pdfCalls = await exportWith(page, /^Export PDF/);
    const save = lastCall(pdfCalls, "select_save_file");
    expect(save?.args.extension).toBe("pdf");
    expect(save?.args.suggestedFilename).toBe("Ana López - Case Manager.pdf");
    const pdfCopy = lastCall(pdfCalls, "copy_export_to");
    expect(pdfCopy?.args.destinationPath).toBe(`/tmp/chosen/${save?.args.suggestedFilename}`);
    const pdfPath = pdfCopy?.args.sourcePath ?? "";
    expect(pdfPath).toMatch(/\/Ana López - Case Manager\.pdf$/);
    expect(pdfPages(pdfPath)).toBeGreaterThan(1);
    const text = pdfText(pdfPath);
    // The cover, the version's name and a goal.
    expect(text).toContain(STUDENT_NAME.toUpperCase());
    expect(text).toMatch(/VERSION\s+Owen Brennick\s+Case Manager/);
    expect(text).toContain("Reading Fluency");
    await page.getByText(`/tmp/chosen/${save?.args.suggestedFilename}`, { exact: true }).waitFor();
    // The result, below the preview, comes into view whole and is said once; the focus is on Open.
    const result = await placeInWindow(page, "div:has(> dl dt:text-is('Latest export'))");
    expect(result.top).toBeGreaterThanOrEqual(result.barsBottom);
    expect(result.bottom).toBeLessThanOrEqual(result.windowBottom);
    expect(await page.getByRole("status").filter({ hasText: "Exported to" }).innerText()).toBe(
      `Exported to /tmp/chosen/${save?.args.suggestedFilename}`,
    );
    expect(await focusedName(page)).toBe("Open PDF");
    await shot(page, "reviewExport/review-export-1200.png");
    await page.setViewportSize({ width: 1565, height: 1000 });
    await shot(page, "reviewExport/review-1565.png");
    const download = page.getByRole("link", { name: "Download" });
    const downloaded = await (
      await fetch(String(await download.getAttribute("href")))
    ).arrayBuffer();
    expect(Buffer.from(downloaded).subarray(0, 5).toString()).toBe("%PDF-");

    await page.getByRole("button", { name: "Open PDF" }).click();
    await expect
      .poll(async () => lastCall(await bridgeCalls(page), "open_path")?.args.path)
      .toBe(pdfCopy?.args.destinationPath);

    // The ZIP of both versions.
    await page.getByRole("combobox", { name: "Export mode" }).selectOption("zip_archive");
    const zipCalls = await exportWith(page, /^Export ZIP/);
    expect(lastCall(zipCalls, "select_save_file")?.args.suggestedFilename).toBe(
      "Ana López - All Packet Versions.zip",
    );
    const zipPath = lastCall(zipCalls, "copy_export_to")?.args.sourcePath ?? "";
    const unpacked = join(scratch, "zip");
    execFileSync("unzip", ["-q", zipPath, "-d", unpacked]);
    const entries = readdirSync(unpacked).sort();
    expect(entries).toEqual([
      "Ana López - Case Manager - Case Manager.pdf",
      "Ana López - Substitute - Substitute.pdf",
    ]);
    for (const entry of entries) {
      expect(pdfPages(join(unpacked, entry))).toBeGreaterThan(1);
    }
    expect(pdfText(join(unpacked, entries[1] ?? ""))).toContain("Substitute");

    // A backup, copied where the user chose.
    await page.getByRole("button", { name: "Create Backup" }).click();
    await page.getByRole("heading", { name: "Latest backup" }).waitFor();
    const backupCopy = lastCall(await bridgeCalls(page), "copy_export_to");
    expect(backupCopy?.args.sourcePath).toMatch(/-backup-\d{8}-\d{6}\.json$/);
    await page.getByText(/^\d+(\.\d)? KB$/).waitFor();
    await shot(page, "reviewExport/review-after-export-1565.png");

    await page.setViewportSize({ width: 960, height: 640 });
    await page.evaluate(() => {
      window.scrollTo(0, 0);
    });
    await shot(page, "reviewExport/review-960.png");
    await page.evaluate(() => {
      window.scrollTo(0, document.body.scrollHeight);
    });
    await shot(page, "reviewExport/review-960-bottom.png");
    await page.setViewportSize({ width: 1565, height: 1000 });
  });

  it("sends nothing for a cancelled dialog and offers no export after a failed copy", async () => {
    const exportCopy = (await bridgeCalls(page))
      .filter((call) => call.command === "copy_export_to")
      .find((call) => call.args.sourcePath?.endsWith(".pdf"));
    const exportFolder = dirname(exportCopy?.args.sourcePath ?? "");
    await page.getByRole("combobox", { name: "Export mode" }).selectOption("single_pdf");
    const written = () => readdirSync(exportFolder).length;
    const before = written();

    await setBridgeAnswer(page, "select_save_file", "cancel");
    const cancelled = await exportWith(page, /^Export PDF/);
    expect(cancelled.map((call) => call.command)).toEqual(["select_save_file"]);
    expect(written()).toBe(before);
    expect(await page.getByRole("alert").count()).toBe(0);

    // A fresh visit (and a fresh fake bridge), so no earlier export is on the screen.
    await page.reload();
    await page.getByRole("button", { name: "New project" }).waitFor();
    await page
      .getByRole("article", { name: PROJECT_NAME })
      .getByRole("button", { name: "Continue" })
      .click();
    await setBridgeAnswer(page, "select_save_file", "/tmp/chosen/failing.pdf");
    const diskFull = "Could not save the exported packet: No space left on device";
    await setBridgeAnswer(page, "copy_export_to", { error: diskFull });
    await page.getByRole("button", { name: /^Export PDF/ }).click();
    await page
      .getByRole("alert")
      .getByText("The packet could not be exported.", { exact: true })
      .waitFor();
    expect(await page.getByText(diskFull).count()).toBe(0);
    expect(await page.getByText("Latest export").count()).toBe(0);
    // The backend's file stays in its export folder.
    expect(written()).toBe(before + 1);
  });
});
