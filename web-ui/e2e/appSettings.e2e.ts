import type { Locator, Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import type { AppSettings } from "../src/api";
import {
  api,
  bridgeCalls,
  openStudio,
  setBridgeAnswer,
  shot,
  STEP_BOUND_MS,
  type Studio,
} from "./appSession";

const SMALL_VIEWPORT = { width: 960, height: 640 };
const WIDE_VIEWPORT = { width: 1565, height: 1000 };

function settingsDialog(page: Page, title: string): Locator {
  return page.getByRole("dialog", { name: title });
}

async function openSettingsDialog(page: Page, button: string, title = button): Promise<Locator> {
  await page.getByRole("button", { name: button, exact: true }).click();
  const dialog = settingsDialog(page, title);
  await dialog.waitFor();
  return dialog;
}

async function saveSettings(page: Page, dialog: Locator): Promise<AppSettings> {
  const saved = page.waitForResponse(
    (response) =>
      response.url().endsWith("/projects/app-settings") && response.request().method() === "PUT",
  );
  await dialog.getByRole("button", { name: "Save Settings" }).click();
  await dialog.waitFor({ state: "detached" });
  const response = await saved;
  expect(response.status()).toBe(200);
  return (await response.json()) as AppSettings;
}

describe("application settings", () => {
  let studio: Studio;
  let page: Page;

  beforeAll(async () => {
    studio = await openStudio(WIDE_VIEWPORT);
    page = studio.page;
  });

  afterEach(async (test) => {
    if (test.task.result?.state === "fail") await shot(page, "app-settings-failure.png");
  });

  afterAll(async () => {
    await studio.browser.close();
  });

  it("changes the terminology and the window title follows", async () => {
    await expect.poll(() => page.title(), { timeout: STEP_BOUND_MS }).toBe("RiVu Vellora");
    const dialog = await openSettingsDialog(page, "District Terminology");
    await dialog.getByRole("radio", { name: /^ESE/ }).check();
    await shot(page, "settings-terminology-1565.png");
    const saved = await saveSettings(page, dialog);
    expect(saved.terminology_preference).toBe("ese");
    await expect.poll(() => page.title(), { timeout: STEP_BOUND_MS }).toBe("ESE Vellora");
    const titles = (await bridgeCalls(page)).filter((call) => call.command === "set_window_title");
    expect(titles.at(-1)?.args.title).toBe("ESE Vellora");

    const importExport = await openSettingsDialog(page, "Import / Export Projects");
    await page.setViewportSize(SMALL_VIEWPORT);
    await shot(page, "settings-import-export-960.png");
    await page.setViewportSize(WIDE_VIEWPORT);
    await importExport.getByRole("button", { name: "Cancel" }).click();
    await importExport.waitFor({ state: "detached" });
  });

  it("makes two added audiences unique and offers both for their page plans", async () => {
    let dialog = await openSettingsDialog(page, "Packet Audiences");
    const add = dialog.getByRole("button", { name: "Add Packet Audience" });
    await add.click();
    await add.click();
    const saved = await saveSettings(page, dialog);
    expect(saved.packet_versions.slice(-2)).toEqual([
      { id: null, name: "Coach Packet", audience: "coach_packet" },
      { id: null, name: "Coach Packet", audience: "coach_packet_2" },
    ]);

    dialog = await openSettingsDialog(page, "Default Packet Pages");
    const audiences = dialog.getByLabel("Audience defaults");
    await audiences.selectOption("coach_packet_2");
    await dialog.getByRole("button", { name: "Move Cover Page down" }).click();
    await shot(page, "settings-packet-pages-1565.png");
    await page.setViewportSize(SMALL_VIEWPORT);
    await shot(page, "settings-packet-pages-960.png");
    await page.setViewportSize(WIDE_VIEWPORT);
    const stored = await saveSettings(page, dialog);
    expect(stored.default_packet_pages_by_audience.coach_packet_2?.[1]?.id).toBe("cover");
    expect(stored.default_packet_pages[0]?.id).toBe("cover");

    dialog = await openSettingsDialog(page, "Accommodations Settings");
    await dialog.getByRole("checkbox", { name: "Include accommodations signature page" }).check();
    await shot(page, "settings-accommodations-1565.png");
    await dialog.getByRole("button", { name: "Close" }).click();
    dialog = await openSettingsDialog(page, "Packet Audiences");
    await page.setViewportSize(SMALL_VIEWPORT);
    await shot(page, "settings-packet-audiences-960.png");
    await page.setViewportSize(WIDE_VIEWPORT);
    await dialog.getByRole("button", { name: "Close" }).click();
  });

  it("keeps edited presets, data-sheet templates and the export folder after a reload", async () => {
    await setBridgeAnswer(page, "select_folder", "/srv/packets");
    let dialog = await openSettingsDialog(page, "Export Defaults");
    await dialog.getByRole("button", { name: "Save to..." }).click();
    await dialog.getByText("/srv/packets").waitFor();
    await dialog
      .getByRole("checkbox", { name: "Default to 3-hole-punch compatible exports" })
      .check();
    await dialog.getByLabel("Default print style").selectOption("two_sided");
    await shot(page, "settings-export-1565.png");
    await page.setViewportSize(SMALL_VIEWPORT);
    await shot(page, "settings-export-960.png");
    await page.setViewportSize(WIDE_VIEWPORT);
    await dialog.getByRole("button", { name: "Cancel" }).click();

    dialog = await openSettingsDialog(page, "Service Area Presets");
    const minutes = dialog.getByRole("spinbutton", { name: "Minutes per week" });
    const presetCount = await minutes.count();
    expect(presetCount).toBeGreaterThan(0);
    await minutes.first().fill("");
    await dialog.getByRole("button", { name: "Add Service Area Preset" }).click();
    await dialog.getByPlaceholder("Service area").last().fill("Orientation & Mobility");
    await minutes.last().fill("45");
    await shot(page, "settings-service-presets-1565.png");
    await dialog.getByRole("button", { name: "Close" }).click();

    dialog = await openSettingsDialog(page, "Data Sheet Templates");
    await dialog.getByLabel("Template Name").fill("Reading Fluency Probe");
    await dialog.getByRole("button", { name: "Add Column" }).click();
    await dialog.getByRole("textbox", { name: "Column title" }).last().fill("Words per minute");
    await dialog
      .getByRole("combobox", { name: "Column width percent" })
      .last()
      .selectOption("wide");
    await dialog.getByRole("combobox", { name: "Column type" }).first().selectOption("checkbox");
    await dialog.getByRole("columnheader", { name: "Words per minute" }).waitFor();
    await shot(page, "settings-data-sheet-templates-1565.png");
    await page.setViewportSize(SMALL_VIEWPORT);
    await shot(page, "settings-data-sheet-templates-960.png");
    await page.setViewportSize(WIDE_VIEWPORT);
    const saved = await saveSettings(page, dialog);
    expect(saved.default_export_settings).toMatchObject({
      last_export_location: "/srv/packets",
      three_hole_punch: true,
      three_hole_punch_mode: "two_sided",
    });
    expect(saved.service_area_presets).toHaveLength(presetCount + 1);
    expect(saved.service_area_presets[0]?.minutes_per_week).toBeNull();
    expect(saved.service_area_presets.at(-1)).toMatchObject({
      name: "Orientation & Mobility",
      minutes_per_week: 45,
    });

    await page.reload();
    await page.getByRole("button", { name: "New project" }).waitFor();
    await expect.poll(() => page.title(), { timeout: STEP_BOUND_MS }).toBe("ESE Vellora");
    dialog = await openSettingsDialog(page, "Data Sheet Templates");
    expect(await dialog.getByLabel("Template Name").inputValue()).toBe("Reading Fluency Probe");
    await dialog.getByRole("columnheader", { name: "Words per minute" }).waitFor();
    await dialog.getByRole("button", { name: "Close" }).click();
    dialog = await openSettingsDialog(page, "Service Area Presets");
    expect(await dialog.getByPlaceholder("Service area").last().inputValue()).toBe(
      "Orientation & Mobility",
    );
    expect(await minutes.first().inputValue()).toBe("");
    await dialog.getByRole("button", { name: "Close" }).click();

    const stored = await api<AppSettings>("GET", "/projects/app-settings");
    expect(stored.data_sheet_templates[0]?.template_name).toBe("Reading Fluency Probe");
    expect(stored.default_export_settings.last_export_location).toBe("/srv/packets");
    await shot(page, "settings-card-1565.png");
  });
});
