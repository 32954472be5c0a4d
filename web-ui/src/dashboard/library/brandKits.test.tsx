import { act, fireEvent, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ApiClient, ApiError } from "../../api";
import { brandKitDraft } from "../../catalogue";
import {
  answerConfirmation,
  brandKit,
  clickButton,
  dialog,
  errorLine,
  renderLibrary,
  settle,
} from "../../test/dashboard/libraryHarness";

// The first bytes of a PNG file and their Base64.
const PNG_BYTES = new Uint8Array([0x89, 0x50, 0x4e, 0x47]);
const PNG_BASE64 = "iVBORw==";

function kitsDialog() {
  return dialog("Brand Kits");
}

async function chooseLogo(label: "Cover logo" | "Watermark logo", file: File) {
  // The reader answers over several turns of its own, however busy the machine: wait for it
  // to finish, not for a number of turns.
  const reads: Promise<unknown>[] = [];
  const readAsDataURL = Object.getOwnPropertyDescriptor(FileReader.prototype, "readAsDataURL")
    ?.value as (this: FileReader, blob: Blob) => void;
  vi.spyOn(FileReader.prototype, "readAsDataURL").mockImplementation(function (
    this: FileReader,
    blob: Blob,
  ) {
    reads.push(
      new Promise((resolve) => {
        this.addEventListener("loadend", resolve);
      }),
    );
    readAsDataURL.call(this, blob);
  });
  fireEvent.change(kitsDialog().getByLabelText(label, { exact: true }), {
    target: { files: [file] },
  });
  await settle();
  await act(() => Promise.all(reads));
  await settle();
}

function logoFile(type: string, name = "logo.png") {
  return new File([PNG_BYTES], name, { type });
}

afterEach(() => {
  vi.restoreAllMocks();
});

describe("the Brand Kits dialog", () => {
  it("opens on the first kit, or on a fresh draft with no kits", async () => {
    await renderLibrary({
      brandKits: [
        brandKit("brand_000000000001", { name: "North", district_name: "North District" }),
        brandKit("brand_000000000002", { name: "South", is_default: true }),
      ],
    });
    await clickButton("Manage Brand Kits");
    expect(kitsDialog().getByLabelText("Brand Kit Name")).toHaveProperty("value", "North");
    expect(kitsDialog().getByText("North District")).toBeTruthy();
    expect(kitsDialog().getByText("No district or school label yet.")).toBeTruthy();
    expect(kitsDialog().getByText("Default")).toBeTruthy();

    await clickButton("Add Brand Kit", kitsDialog());
    expect(kitsDialog().getByLabelText("Brand Kit Name")).toHaveProperty("value", "Brand Kit");
    expect(kitsDialog().getByText("Uploading will save this Brand Kit first.")).toBeTruthy();
    expect(kitsDialog().queryByRole("button", { name: "Duplicate" })).toBeNull();
  });

  it("sends the body font as the default fonts too and reads the kits again after saving", async () => {
    const stubs = await renderLibrary();
    await clickButton("Manage Brand Kits");
    expect(kitsDialog().getByText("No saved Brand Kits yet.")).toBeTruthy();
    const saved = brandKit("brand_000000000001", { name: "Lakeside" });
    const create = vi.spyOn(ApiClient, "createBrandKit").mockResolvedValue(saved);
    stubs.brandKits.mockResolvedValue([saved]);
    fireEvent.change(kitsDialog().getByLabelText("Brand Kit Name"), {
      target: { value: "Lakeside" },
    });
    fireEvent.change(kitsDialog().getByLabelText("Body Font"), { target: { value: "Georgia" } });
    await clickButton("Save Brand Kit", kitsDialog());
    expect(create).toHaveBeenCalledWith({
      ...brandKitDraft(),
      name: "Lakeside",
      body_font: "Georgia",
      default_fonts: "Georgia",
    });
    expect(stubs.brandKits).toHaveBeenCalledTimes(2);
    // The saved kit is selected: its actions are offered.
    expect(kitsDialog().getByRole("button", { name: "Duplicate" })).toBeTruthy();
  });

  it("creates a new kit before uploading its cover logo and shows the file's name", async () => {
    const stubs = await renderLibrary();
    await clickButton("Manage Brand Kits");
    const created = brandKit("brand_000000000001");
    const withLogo = { ...created, logo_filename: "logo.png" };
    vi.spyOn(ApiClient, "createBrandKit").mockResolvedValue(created);
    const upload = vi.spyOn(ApiClient, "uploadBrandKitLogo").mockResolvedValue(withLogo);
    stubs.brandKits.mockResolvedValue([withLogo]);
    await chooseLogo("Cover logo", logoFile("image/png"));
    expect(upload).toHaveBeenCalledWith({
      brand_kit_id: created.id,
      filename: "logo.png",
      content_type: "image/png",
      data_base64: PNG_BASE64,
      logo_kind: "cover",
    });
    expect(kitsDialog().getByText("Current cover logo: logo.png")).toBeTruthy();
  });

  it.each([
    ["says", 300, 4000, true],
    ["says nothing", 400, 400, false],
  ] as const)(
    "%s when the chosen cover logo's shape prints too small (%s x %s)",
    async (_case, width, height, warns) => {
      // jsdom decodes no images: the chosen file reports the given size.
      URL.createObjectURL = vi.fn(() => "blob:logo");
      URL.revokeObjectURL = vi.fn();
      vi.stubGlobal(
        "Image",
        class {
          naturalWidth = width;
          naturalHeight = height;
          onload: (() => void) | null = null;
          set src(_url: string) {
            queueMicrotask(() => this.onload?.());
          }
        },
      );
      await renderLibrary({ brandKits: [brandKit("brand_000000000001")] });
      await clickButton("Manage Brand Kits");
      vi.spyOn(ApiClient, "uploadBrandKitLogo").mockResolvedValue(brandKit("brand_000000000001"));
      await chooseLogo("Cover logo", logoFile("image/png"));
      const status = kitsDialog().queryByRole("status");
      expect(status?.textContent ?? "").toMatch(warns ? /print too small/ : /^$/);
      vi.unstubAllGlobals();
    },
  );

  it("uploads a file without a type as plain bytes, updating the selected kit first", async () => {
    const kit = brandKit("brand_000000000001");
    await renderLibrary({ brandKits: [kit] });
    await clickButton("Manage Brand Kits");
    const update = vi.spyOn(ApiClient, "updateBrandKit").mockResolvedValue(kit);
    const upload = vi.spyOn(ApiClient, "uploadBrandKitLogo").mockResolvedValue(kit);
    await chooseLogo("Watermark logo", logoFile("", "mark"));
    expect(update).toHaveBeenCalledWith(kit.id, brandKitDraft(kit));
    expect(upload.mock.calls[0]?.[0]).toMatchObject({
      content_type: "application/octet-stream",
      logo_kind: "watermark",
    });
  });

  it.each([
    [
      "saving the kit fails: nothing is uploaded",
      "createBrandKit",
      new ApiError("Brand Kit not found.", 404),
      "Brand Kit not found.",
    ],
    [
      "the backend refuses the picture",
      "uploadBrandKitLogo",
      new ApiError("Logo must be a PNG, JPG, or SVG file.", 422),
      "Logo must be a PNG, JPG, or SVG file.",
    ],
    [
      "the upload fails without a sentence",
      "uploadBrandKitLogo",
      "offline",
      "Logo could not be uploaded.",
    ],
  ] as const)("keeps the dialog open when %s", async (_case, failing, failure, text) => {
    await renderLibrary();
    await clickButton("Manage Brand Kits");
    vi.spyOn(ApiClient, "createBrandKit").mockResolvedValue(brandKit("brand_000000000001"));
    const upload = vi
      .spyOn(ApiClient, "uploadBrandKitLogo")
      .mockResolvedValue(brandKit("brand_000000000001"));
    vi.spyOn(ApiClient, failing).mockRejectedValue(failure);
    await chooseLogo("Cover logo", logoFile("image/gif", "logo.gif"));
    expect(errorLine()).toBe(text);
    expect(kitsDialog().getByRole("alert").textContent).toBe(text);
    if (failing === "createBrandKit") expect(upload).not.toHaveBeenCalled();
  });

  it("duplicates the stored kit and makes the copy the draft", async () => {
    const kit = brandKit("brand_000000000001", { name: "North" });
    const copy = brandKit("brand_000000000002", { name: "North Copy" });
    await renderLibrary({ brandKits: [kit] });
    await clickButton("Manage Brand Kits");
    const duplicate = vi.spyOn(ApiClient, "duplicateBrandKit").mockResolvedValue(copy);
    fireEvent.change(kitsDialog().getByLabelText("Brand Kit Name"), {
      target: { value: "Unsaved edit" },
    });
    await clickButton("Duplicate", kitsDialog());
    expect(duplicate).toHaveBeenCalledWith(kit.id);
    expect(kitsDialog().getByLabelText("Brand Kit Name")).toHaveProperty("value", "North Copy");
  });

  it("deletes a kit only after its confirmation, then closes", async () => {
    const kit = brandKit("brand_000000000001", { name: "North" });
    await renderLibrary({ brandKits: [kit] });
    await clickButton("Manage Brand Kits");
    const remove = vi.spyOn(ApiClient, "deleteBrandKit").mockResolvedValue(undefined);
    await clickButton("Delete", kitsDialog());
    await answerConfirmation('Delete "North"?', "Cancel");
    expect(remove).not.toHaveBeenCalled();
    await clickButton("Delete", kitsDialog());
    await answerConfirmation('Delete "North"?', "OK");
    expect(remove).toHaveBeenCalledWith(kit.id);
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("replaces the kit list with the default request's answer", async () => {
    const kit = brandKit("brand_000000000001", { name: "North" });
    await renderLibrary({ brandKits: [kit] });
    await clickButton("Manage Brand Kits");
    vi.spyOn(ApiClient, "makeBrandKitDefault").mockResolvedValue([{ ...kit, is_default: true }]);
    await clickButton("Set Default", kitsDialog());
    expect(kitsDialog().getByText("Default")).toBeTruthy();
  });
});
