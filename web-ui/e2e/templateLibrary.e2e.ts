import { crc32, deflateSync } from "node:zlib";
import type { Locator, Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { api, confirmDialog, openStudio, shot, STEP_BOUND_MS, type Studio } from "./appSession";

const SMALL_VIEWPORT = { width: 960, height: 640 };
const WIDE_VIEWPORT = { width: 1565, height: 1000 };
// One byte over the backend's limit for a logo.
const TOO_LARGE_LOGO_BYTES = 1_500_001;
const PDF_SETTLE_MS = 2_000;

interface LibraryItem {
  id: string;
  name: string;
  theme_id: string;
  is_default: boolean;
  customization: { primary_color: string };
}

interface Palette {
  id: string;
  name: string;
}

interface Kit {
  id: string;
  name: string;
  logo_filename: string;
  logo_relative_path: string;
  is_default: boolean;
}

function pngChunk(type: string, data: Buffer): Buffer {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, "ascii"), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

// A one-pixel orange PNG, made here so the test carries no picture file.
function tinyPng(): Buffer {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(1, 0);
  header.writeUInt32BE(1, 4);
  header[8] = 8; // bit depth
  header[9] = 2; // true colour
  // One row: the filter byte and one RGB pixel.
  const pixels = deflateSync(Buffer.from([0, 0xef, 0x79, 0x00]));
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    pngChunk("IHDR", header),
    pngChunk("IDAT", pixels),
    pngChunk("IEND", Buffer.alloc(0)),
  ]);
}

function templateList(page: Page): Locator {
  return page.getByRole("list", { name: "Templates" });
}

function templateItem(page: Page, name: string): Locator {
  return templateList(page).getByRole("button", { name: new RegExp(`^${name}`) });
}

async function chosenPalette(editor: Locator): Promise<string | null> {
  return editor.getByLabel("Color Palette").locator("option:checked").textContent();
}

async function blobType(page: Page, frame: Locator): Promise<string> {
  const source = (await frame.getAttribute("src")) ?? "";
  expect(source).toMatch(/^blob:/);
  return page.evaluate(async (url) => (await (await fetch(url)).blob()).type, source);
}

describe("the template library", () => {
  let studio: Studio;
  let page: Page;

  beforeAll(async () => {
    studio = await openStudio(WIDE_VIEWPORT);
    page = studio.page;
  });

  afterEach(async (test) => {
    if (test.task.result?.state === "fail") await shot(page, "library-failure.png");
  });

  afterAll(async () => {
    await studio.browser.close();
  });

  it("creates a template with a palette of its own, previews it and makes it the default", async () => {
    await templateItem(page, "Modern Professional").waitFor();
    await page.getByRole("heading", { name: "Template Library" }).scrollIntoViewIfNeeded();
    await shot(page, "library-card-1565.png");

    await page.getByRole("button", { name: "Create Template" }).click();
    const editor = page.getByRole("dialog", { name: "Create Template" });
    await editor.getByLabel("Template Name").fill("Bright Start");
    await editor.getByLabel("Description").fill("Warm colours for elementary packets.");
    await editor.getByLabel("Color Palette").selectOption({ label: "Field Notes" });
    await editor.getByRole("button", { name: "Edit Color Palette" }).click();
    await editor.getByLabel("Primary", { exact: true }).fill("#aa3300");
    await editor.getByLabel("Math icon color").fill("#123456");

    await editor.getByRole("button", { name: "Add New Palette" }).click();
    const naming = page.getByRole("dialog", { name: "Add New Palette" });
    await naming.getByRole("textbox", { name: "Palette name" }).fill("Sunrise Palette");
    await naming.getByRole("button", { name: "Add Palette" }).click();
    await expect
      .poll(() => chosenPalette(editor), { timeout: STEP_BOUND_MS })
      .toBe("Sunrise Palette");
    expect(await editor.getByLabel("Palette Name").inputValue()).toBe("Sunrise Palette");

    await editor.getByRole("button", { name: "Update Preview" }).click();
    const frame = editor.locator("iframe[title='Bright Start sample packet preview']");
    await frame.waitFor();
    expect(await blobType(page, frame)).toBe("application/pdf");
    await editor.getByRole("button", { name: "Refresh Preview" }).waitFor();
    // Only for the picture: the PDF viewer draws its pages a moment after the frame appears.
    await page.waitForTimeout(PDF_SETTLE_MS);
    await shot(page, "library-editor-1565.png");
    await page.setViewportSize(SMALL_VIEWPORT);
    await shot(page, "library-editor-960.png");
    await page.setViewportSize(WIDE_VIEWPORT);

    await editor.getByRole("button", { name: "Save Template" }).click();
    await editor.waitFor({ state: "detached" });
    await templateItem(page, "Bright Start").waitFor();
    const palettes = await api<Palette[]>("GET", "/projects/themes");
    const sunrise = palettes.find((palette) => palette.name === "Sunrise Palette");
    const saved = (await api<LibraryItem[]>("GET", "/projects/template-library")).find(
      (item) => item.name === "Bright Start",
    );
    expect(saved?.theme_id).toBe(sunrise?.id);
    expect(saved?.customization.primary_color).toBe("#aa3300");

    await page.getByRole("button", { name: "Set Default Template" }).click();
    await templateItem(page, "Bright Start").getByText("Default").waitFor();
    await page.setViewportSize(SMALL_VIEWPORT);
    await templateItem(page, "Bright Start").scrollIntoViewIfNeeded();
    await shot(page, "library-card-960.png");
    await page.setViewportSize(WIDE_VIEWPORT);
    const library = await api<LibraryItem[]>("GET", "/projects/template-library");
    expect(library.filter((item) => item.is_default).map((item) => item.name)).toEqual([
      "Bright Start",
    ]);

    await page.getByRole("button", { name: "Preview Template" }).click();
    const previewDialog = page.getByRole("dialog", { name: "Preview Template" });
    await previewDialog.getByText("Bright Start with sample packet data.").waitFor();
    await previewDialog.getByRole("button", { name: "Refresh Preview" }).waitFor();
    expect(
      await blobType(
        page,
        previewDialog.locator("iframe[title='Bright Start sample packet preview']"),
      ),
    ).toBe("application/pdf");
    await previewDialog.getByRole("button", { name: "Close" }).click();
  });

  it("hides a built-in template and restores it from Hidden Templates", async () => {
    expect(await page.getByRole("button", { name: "Hidden Templates" }).count()).toBe(0);
    await templateItem(page, "Alpine Photo").click();
    await page.getByRole("button", { name: "Delete Template" }).click();
    const confirmation = page.getByRole("dialog", { name: "Alpine Photo" });
    await confirmation.getByText("The template code stays in the app.", { exact: false }).waitFor();
    await shot(page, "library-hide-confirmation.png");
    await confirmation.getByRole("button", { name: "Hide Template" }).click();
    await confirmation.waitFor({ state: "detached" });
    await templateItem(page, "Alpine Photo").waitFor({ state: "detached" });

    await page.getByRole("button", { name: "Hidden Templates" }).click();
    const hidden = page.getByRole("dialog", { name: "Hidden Templates" });
    await hidden.locator("iframe[title='Alpine Photo sample packet preview']").waitFor();
    await shot(page, "library-hidden-1565.png");
    await hidden.getByRole("button", { name: "Restore Template" }).click();
    await hidden.waitFor({ state: "detached" });
    await templateItem(page, "Alpine Photo").waitFor();
    expect(await page.getByRole("button", { name: "Hidden Templates" }).count()).toBe(0);
  });

  it("renames and deletes a palette; Minimal cannot be deleted", async () => {
    await templateItem(page, "Bright Start").click();
    await page.getByRole("button", { name: "Edit Template" }).click();
    const editor = page.getByRole("dialog", { name: "Edit Template" });
    await editor.getByRole("button", { name: "Edit Color Palette" }).click();
    await editor.getByLabel("Palette Name").fill("Sunrise Warm");
    await editor.getByRole("button", { name: "Update Palette" }).click();
    await expect.poll(() => chosenPalette(editor), { timeout: STEP_BOUND_MS }).toBe("Sunrise Warm");

    await editor.getByRole("button", { name: "Delete", exact: true }).click();
    await page
      .getByRole("dialog", { name: /^Delete "Sunrise Warm"\?/ })
      .getByRole("button", { name: "OK" })
      .waitFor();
    await shot(page, "library-palette-delete-confirmation.png");
    await confirmDialog(
      page,
      'Delete "Sunrise Warm"? Templates keep their saved colors, but this palette will be removed from the palette list.',
    );
    await expect
      .poll(() => chosenPalette(editor), { timeout: STEP_BOUND_MS })
      .toBe("Teacher Friendly");
    const names = (await api<Palette[]>("GET", "/projects/themes")).map((palette) => palette.name);
    expect(names).not.toContain("Sunrise Warm");

    await editor.getByLabel("Color Palette").selectOption({ label: "Minimal" });
    expect(await editor.getByRole("button", { name: "Delete", exact: true }).count()).toBe(0);
    const mathColor = editor.getByLabel("Math icon color");
    expect(await mathColor.isDisabled()).toBe(true);
    expect(await mathColor.inputValue()).toBe("#4b5563");
    await mathColor.scrollIntoViewIfNeeded();
    await shot(page, "library-minimal-palette.png");
    await expect(api("DELETE", "/projects/themes/minimal")).rejects.toThrow(
      "The Minimal palette cannot be deleted.",
    );
    await editor.getByRole("button", { name: "Cancel" }).click();
  });

  it("keeps a brand kit with a cover logo and refuses a wrong or too large picture", async () => {
    await page.getByRole("button", { name: "Manage Brand Kits" }).click();
    const kitsDialog = page.getByRole("dialog", { name: "Brand Kits" });
    await kitsDialog.getByText("No saved Brand Kits yet.").waitFor();
    await kitsDialog.getByText("Uploading will save this Brand Kit first.").waitFor();
    await kitsDialog.getByLabel("Brand Kit Name").fill("Lakeside District");
    await kitsDialog.getByLabel("District").fill("Lakeside Unified");
    await kitsDialog.getByLabel("Heading Font").selectOption("Georgia");

    await kitsDialog
      .getByLabel("Cover logo", { exact: true })
      .setInputFiles({ name: "lakeside.png", mimeType: "image/png", buffer: tinyPng() });
    await kitsDialog.getByText("Current cover logo: lakeside.png").waitFor();
    const [kit] = await api<Kit[]>("GET", "/projects/brand-kits");
    expect(kit?.name).toBe("Lakeside District");
    expect(kit?.logo_relative_path).toMatch(/cover-logo\.png$/);
    await kitsDialog.getByRole("button", { name: /Lakeside District.*Lakeside Unified/ }).waitFor();

    await kitsDialog
      .getByLabel("Cover logo", { exact: true })
      .setInputFiles({ name: "lakeside.gif", mimeType: "image/gif", buffer: tinyPng() });
    await kitsDialog.getByText("Logo must be a PNG, JPG, or SVG file.").waitFor();
    await kitsDialog.getByLabel("Watermark logo", { exact: true }).setInputFiles({
      name: "huge.png",
      mimeType: "image/png",
      buffer: Buffer.alloc(TOO_LARGE_LOGO_BYTES, 1),
    });
    await kitsDialog.getByText("Logo file must be 1.5 MB or smaller.").waitFor();
    await shot(page, "library-brand-kits-1565.png");
    await page.setViewportSize(SMALL_VIEWPORT);
    await shot(page, "library-brand-kits-960.png");
    await page.setViewportSize(WIDE_VIEWPORT);
    const [unchanged] = await api<Kit[]>("GET", "/projects/brand-kits");
    expect(unchanged?.logo_filename).toBe("lakeside.png");

    await kitsDialog.getByRole("button", { name: "Duplicate" }).click();
    await expect
      .poll(() => kitsDialog.getByLabel("Brand Kit Name").inputValue(), { timeout: STEP_BOUND_MS })
      .toBe("Lakeside District Copy");
    await kitsDialog.getByRole("button", { name: "Set Default" }).click();
    await kitsDialog
      .getByRole("button", { name: /Lakeside District Copy/ })
      .getByText("Default")
      .waitFor();
    await kitsDialog.getByRole("button", { name: "Delete" }).click();
    await confirmDialog(page, 'Delete "Lakeside District Copy"?');
    await kitsDialog.waitFor({ state: "detached" });
    const kits = await api<Kit[]>("GET", "/projects/brand-kits");
    expect(kits.map((item) => [item.name, item.is_default])).toEqual([
      ["Lakeside District", false],
    ]);
  });
});
