import { act, cleanup, fireEvent, renderHook, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ApiClient, ApiError, type PacketTemplateLibraryItem } from "../../api";
import {
  DEFAULT_SERVICE_AREA_COLORS,
  DISTRICT_COLORS_CUSTOMIZATION,
  templateDraft,
} from "../../catalogue";
import {
  BUILT_IN_TEMPLATES,
  PALETTES,
  SUNRISE,
  answerConfirmation,
  clickButton,
  dialog,
  errorLine,
  libraryItem,
  palette,
  presets,
  renderLibrary,
  selectTemplate,
  settle,
} from "../../test/dashboard/libraryHarness";
import { useSamplePreview } from "./useSamplePreview";
import { editorDraft } from "./useTemplateDrafts";

const SUNRISE_DELETE_QUESTION =
  'Delete "Sunrise"? Templates keep their saved colors, but this palette will be removed from the palette list.';

function paletteDetails() {
  return within(screen.getByRole("region", { name: "Palette Details" }));
}

function paletteChoice() {
  return screen.getByLabelText<HTMLSelectElement>("Color Palette");
}

let objectUrls: string[];
let revoked: string[];

beforeEach(() => {
  objectUrls = [];
  revoked = [];
  Object.assign(URL, {
    createObjectURL: vi.fn(() => {
      const url = `blob:preview-${objectUrls.length + 1}`;
      objectUrls.push(url);
      return url;
    }),
    revokeObjectURL: vi.fn((url: string) => {
      revoked.push(url);
    }),
  });
});

afterEach(() => {
  vi.restoreAllMocks();
});

describe("the Template Library card", () => {
  it("falls back to the built-in templates, leaving out the user's, with no default badge", async () => {
    await renderLibrary({
      packetTemplates: [
        ...BUILT_IN_TEMPLATES,
        { id: "custom_0123456789ab", name: "Mine", description: "", page_count_hint: "" },
      ],
    });
    const list = within(screen.getByRole("list", { name: "Templates" }));
    expect(list.getAllByRole("button").map((button) => button.textContent)).toEqual([
      "Modern ProfessionalClean.",
      "District BrandingLogos.",
      "Alpine PhotoDark cover.",
    ]);
    expect(list.queryByText("Default")).toBeNull();
  });

  it("offers the item actions only for the selected template", async () => {
    await renderLibrary({
      templateLibrary: [libraryItem("modern_professional", "Modern", { is_default: true })],
    });
    expect(screen.getByText("Default")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Edit Template" })).toBeNull();
    await selectTemplate("Modern");
    for (const name of ["Edit Template", "Preview Template", "Set Default Template"]) {
      expect(screen.getByRole("button", { name })).toBeTruthy();
    }
    // The selected row's own buttons say whose they are and still show their word.
    for (const word of ["Edit", "Preview", "Delete"]) {
      expect(screen.getByRole("button", { name: `${word} Modern` }).textContent).toBe(word);
    }
  });
});

describe("the editor's starting draft", () => {
  const districtItem = libraryItem("custom_0123456789ab", "Mine", {
    base_template_id: "district_branding",
    theme_id: "palette_gone",
  });

  it.each([
    ["a palette that is gone: the one its layout suits", districtItem, PALETTES, "district_colors"],
    [
      "a palette that is gone and no suited one: the first listed",
      districtItem,
      [PALETTES[1], PALETTES[3]],
      "minimal",
    ],
    ["no palettes loaded: the draft's own", districtItem, [], "palette_gone"],
  ] as const)("takes for %s", (_case, item, palettes, themeId) => {
    const draft = editorDraft(item, BUILT_IN_TEMPLATES, palettes.filter(Boolean) as never);
    expect(draft.theme_id).toBe(themeId);
  });

  it("takes the suited palette's colours and replaces a removed base layout", () => {
    expect(editorDraft(districtItem, BUILT_IN_TEMPLATES, PALETTES).customization).toEqual(
      DISTRICT_COLORS_CUSTOMIZATION,
    );
    const orphan = libraryItem("custom_0123456789ab", "Old", { base_template_id: "retired" });
    expect(editorDraft(orphan, BUILT_IN_TEMPLATES, PALETTES).base_template_id).toBe(
      "modern_professional",
    );
    expect(editorDraft(orphan, [], PALETTES).base_template_id).toBe("retired");
  });
});

describe("the template editor", () => {
  it("creates a new template by POST and then reads the three lists in order", async () => {
    const saved = libraryItem("custom_0123456789ab", "Custom Template");
    const stubs = await renderLibrary();
    const create = vi.spyOn(ApiClient, "createTemplate").mockResolvedValue(saved);
    await selectTemplate("Alpine Photo");
    await clickButton("Create Template");
    const editor = dialog("Create Template");
    expect(editor.getByLabelText<HTMLInputElement>("Template Name").value).toBe("Custom Template");
    expect(paletteChoice().value).toBe("teacher_friendly");

    const calls: string[] = [];
    stubs.templateLibrary.mockImplementation(() => {
      calls.push("library");
      return Promise.resolve([saved]);
    });
    stubs.hiddenTemplates.mockImplementation(() => {
      calls.push("hidden");
      return Promise.resolve([]);
    });
    stubs.packetTemplates.mockImplementation(() => {
      calls.push("packet templates");
      return Promise.resolve(BUILT_IN_TEMPLATES);
    });
    await clickButton("Save Template", editor);

    expect(create).toHaveBeenCalledWith(templateDraft());
    expect(calls).toEqual(["library", "hidden", "packet templates"]);
    expect(screen.queryByRole("dialog")).toBeNull();
    // The saved template is now the selection.
    expect(screen.getByRole("button", { name: "Edit Template" })).toBeTruthy();
  });

  it("saves an edited built-in template by PUT to its id with the chosen palette's colours", async () => {
    await renderLibrary();
    const update = vi
      .spyOn(ApiClient, "updateTemplate")
      .mockResolvedValue(libraryItem("district_branding", "District Branding"));
    await selectTemplate("District Branding");
    await clickButton("Edit Template");
    fireEvent.change(paletteChoice(), { target: { value: SUNRISE.id } });
    await clickButton("Save Template");
    const [id, body] = update.mock.calls[0] ?? [];
    expect(id).toBe("district_branding");
    expect(body?.theme_id).toBe(SUNRISE.id);
    expect(body?.customization.primary_color).toBe("#aa3300");
  });

  it("keeps the editor open with the backend's sentence when saving is refused", async () => {
    const stubs = await renderLibrary();
    vi.spyOn(ApiClient, "createTemplate").mockRejectedValue(
      new ApiError("Unknown packet theme.", 422),
    );
    stubs.templateLibrary.mockClear();
    await clickButton("Create Template");
    await clickButton("Save Template");
    expect(errorLine()).toBe("Unknown packet theme.");
    expect(dialog("Create Template").getByRole("alert").textContent).toBe("Unknown packet theme.");
    expect(stubs.templateLibrary).not.toHaveBeenCalled();
  });

  it("lays a service-area colour over the defaults in the draft that is sent", async () => {
    await renderLibrary({ serviceAreaPresets: presets("Math", "Reading Fluency", "Reading") });
    const create = vi
      .spyOn(ApiClient, "createTemplate")
      .mockResolvedValue(libraryItem("custom_0123456789ab", "Custom Template"));
    await clickButton("Create Template");
    await clickButton("Edit Color Palette");
    const section = within(screen.getByRole("region", { name: "Service Area Icon Colors" }));
    // "Reading Fluency" and "Reading" share one colour key, so one row each for Math and Reading.
    const reading = section.getByLabelText<HTMLInputElement>("Reading icon color");
    expect(section.getAllByLabelText(/icon color$/)).toHaveLength(2);
    expect(reading.value).toBe(DEFAULT_SERVICE_AREA_COLORS.Reading?.toLowerCase());
    fireEvent.change(reading, { target: { value: "#123456" } });
    fireEvent.click(screen.getByRole("button", { name: "Save Template" }));
    await settle();
    expect(create.mock.calls[0]?.[0].customization.service_area_colors).toEqual({
      ...DEFAULT_SERVICE_AREA_COLORS,
      Reading: "#123456",
    });
  });

  it("disables every service-area picker under Minimal and shows its grey", async () => {
    await renderLibrary({ serviceAreaPresets: presets("Math", "Speech") });
    await clickButton("Create Template");
    await clickButton("Edit Color Palette");
    fireEvent.change(paletteChoice(), { target: { value: "minimal" } });
    const pickers = screen.getAllByLabelText<HTMLInputElement>(/icon color$/);
    expect(pickers.map((picker) => [picker.disabled, picker.value])).toEqual([
      [true, "#4b5563"],
      [true, "#4b5563"],
    ]);
    expect(screen.getAllByText("#4B5563")).toHaveLength(2);
    expect(paletteDetails().queryByRole("button", { name: "Delete" })).toBeNull();
  });

  it("asks for service areas in Settings when there are none", async () => {
    await renderLibrary({ serviceAreaPresets: [] });
    await clickButton("Create Template");
    await clickButton("Edit Color Palette");
    expect(
      screen.getByText("Add service area options in Settings to customize their icon colors."),
    ).toBeTruthy();
  });
});

describe("palettes", () => {
  async function openPaletteEditor(item?: PacketTemplateLibraryItem) {
    const stubs = await renderLibrary(item ? { templateLibrary: [item] } : {});
    if (item) {
      await selectTemplate(item.name);
      await clickButton("Edit Template");
    } else {
      await clickButton("Create Template");
    }
    await clickButton("Edit Color Palette");
    return stubs;
  }

  // The name is asked in the page's own dialog.
  async function answerPaletteName(answer: string | null) {
    await clickButton("Add New Palette");
    const dialog = within(screen.getByRole("dialog", { name: "Add New Palette" }));
    if (answer === null) {
      await clickButton("Cancel", dialog);
      return;
    }
    fireEvent.change(dialog.getByRole("textbox", { name: "Palette name" }), {
      target: { value: answer },
    });
    await clickButton("Add Palette", dialog);
  }

  it.each([
    ["Cancel", null],
    ["an answer of spaces", "   "],
  ])("sends nothing for %s", async (_case, answer) => {
    await openPaletteEditor();
    const create = vi.spyOn(ApiClient, "createPalette");
    await answerPaletteName(answer);
    expect(create).not.toHaveBeenCalled();
    expect(errorLine()).toBe("");
    // Spaces are no name: the dialog stays open with its Add button disabled.
    expect(screen.queryByRole("dialog", { name: "Add New Palette" }) !== null).toBe(
      answer !== null,
    );
  });

  it("adds a palette with the trimmed name and the template's colours, then takes it", async () => {
    const stubs = await openPaletteEditor();
    const added = palette("palette_aaaaaaaaaaaa", "Harbor", "#224466");
    const create = vi.spyOn(ApiClient, "createPalette").mockResolvedValue(added);
    stubs.palettes.mockResolvedValue([...PALETTES, added]);
    fireEvent.change(screen.getByLabelText("Primary"), { target: { value: "#abcdef" } });
    fireEvent.change(screen.getByLabelText("Palette Category"), { target: { value: "" } });
    await answerPaletteName("  Harbor  ");

    const body = create.mock.calls[0]?.[0];
    expect(body).toMatchObject({ name: "Harbor", category: "Custom" });
    expect(body?.customization.primary_color).toBe("#abcdef");
    expect(paletteChoice().value).toBe(added.id);
    expect(screen.getByLabelText<HTMLInputElement>("Primary").value).toBe("#224466");
  });

  it("updates a listed palette by PUT", async () => {
    const item = libraryItem("custom_0123456789ab", "Mine", { theme_id: SUNRISE.id });
    await openPaletteEditor(item);
    const update = vi.spyOn(ApiClient, "updatePalette").mockResolvedValue(SUNRISE);
    fireEvent.change(screen.getByLabelText("Palette Name"), { target: { value: "Sunset" } });
    await clickButton("Update Palette");
    expect(update).toHaveBeenCalledWith(SUNRISE.id, expect.objectContaining({ name: "Sunset" }));
  });

  it("creates the palette by POST when no palette list could be loaded", async () => {
    await renderLibrary({ palettes: [] });
    const create = vi.spyOn(ApiClient, "createPalette").mockResolvedValue(SUNRISE);
    await clickButton("Create Template");
    await clickButton("Edit Color Palette");
    await clickButton("Update Palette");
    expect(create).toHaveBeenCalledWith(expect.objectContaining({ name: "Custom Palette" }));
  });

  it.each([
    ["falls back to District Colors", PALETTES.slice(0, 3), "district_colors"],
    ["falls back to Minimal without District Colors", PALETTES.slice(0, 2), "minimal"],
  ])("after deleting the palette of a district template %s", async (_case, left, expected) => {
    const item = libraryItem("custom_0123456789ab", "District", {
      base_template_id: "district_branding",
      theme_id: SUNRISE.id,
    });
    const stubs = await openPaletteEditor(item);
    const remove = vi.spyOn(ApiClient, "deletePalette").mockResolvedValue(undefined);
    stubs.palettes.mockResolvedValue(left);
    await clickButton("Delete", paletteDetails());
    await answerConfirmation(SUNRISE_DELETE_QUESTION, "OK");
    expect(remove).toHaveBeenCalledWith(SUNRISE.id);
    expect(paletteChoice().value).toBe(expected);
  });

  it("shows the refusal and keeps the palette when deleting fails", async () => {
    const item = libraryItem("custom_0123456789ab", "Mine", { theme_id: SUNRISE.id });
    const stubs = await openPaletteEditor(item);
    vi.spyOn(ApiClient, "deletePalette").mockRejectedValue(new ApiError("Palette not found.", 404));
    stubs.palettes.mockClear();
    await clickButton("Delete", paletteDetails());
    await answerConfirmation(SUNRISE_DELETE_QUESTION, "OK");
    expect(errorLine()).toBe("Palette not found.");
    expect(stubs.palettes).not.toHaveBeenCalled();
    expect(paletteChoice().value).toBe(SUNRISE.id);
  });
});

describe("the sample packet preview", () => {
  it("shows one PDF address at a time, releasing the one before and the last at the end", async () => {
    await renderLibrary();
    const preview = vi
      .spyOn(ApiClient, "previewTemplate")
      .mockResolvedValue(new Blob(["%PDF"], { type: "application/pdf" }));
    await clickButton("Create Template");
    expect(screen.getByText("No preview generated yet.")).toBeTruthy();
    await clickButton("Update Preview");
    expect(preview).toHaveBeenCalledWith(templateDraft());
    const frame = () => screen.getByTitle("Custom Template sample packet preview");
    expect(frame().getAttribute("src")).toBe("blob:preview-1");
    expect(screen.getByRole("button", { name: "Refresh Preview" })).toBeTruthy();

    fireEvent.change(screen.getByLabelText("Template Name"), { target: { value: "Bold" } });
    expect(screen.getByRole("button", { name: "Update Preview" })).toBeTruthy();
    await clickButton("Update Preview");
    expect(screen.getByTitle("Bold sample packet preview").getAttribute("src")).toBe(
      "blob:preview-2",
    );
    expect(revoked).toEqual(["blob:preview-1"]);
    cleanup();
    expect(revoked).toEqual(["blob:preview-1", "blob:preview-2"]);
  });

  it("keeps the newest of two overlapping renders when the older answers last", async () => {
    const answers: ((pdf: Blob) => void)[] = [];
    vi.spyOn(ApiClient, "previewTemplate").mockImplementation(
      () => new Promise<Blob>((resolve) => answers.push(resolve)),
    );
    const { result } = renderHook(() => useSamplePreview());
    let older: Promise<void> = Promise.resolve();
    let newer: Promise<void> = Promise.resolve();
    act(() => {
      older = result.current.render(templateDraft({ name: "Older" }));
      newer = result.current.render(templateDraft({ name: "Newer" }));
    });
    await act(async () => {
      answers[1]?.(new Blob(["newer"]));
      await newer;
    });
    await act(async () => {
      answers[0]?.(new Blob(["older"]));
      await older;
    });
    expect(result.current.url).toBe("blob:preview-1");
    expect(objectUrls).toEqual(["blob:preview-1"]);
    expect(result.current.rendering).toBe(false);
  });

  it.each([
    [
      "the backend's sentence",
      new Error("Preview renderer unavailable."),
      "Preview renderer unavailable.",
    ],
    [
      "its own sentence for an unknown failure",
      "offline",
      "Template preview could not be created.",
    ],
  ])("shows %s in the panel", async (_case, failure, text) => {
    await renderLibrary();
    vi.spyOn(ApiClient, "previewTemplate").mockRejectedValue(failure);
    await clickButton("Create Template");
    await clickButton("Update Preview");
    expect(dialog("Create Template").getByRole("alert").textContent).toBe(text);
    expect(errorLine()).toBe("");
    expect(screen.getByRole("button", { name: "Update Preview" })).toHaveProperty(
      "disabled",
      false,
    );
  });

  it("renders a previewed template as stored at once", async () => {
    const item = libraryItem("custom_0123456789ab", "Stored", { theme_id: SUNRISE.id });
    await renderLibrary({ templateLibrary: [item] });
    const preview = vi
      .spyOn(ApiClient, "previewTemplate")
      .mockResolvedValue(new Blob(["%PDF"], { type: "application/pdf" }));
    await selectTemplate("Stored");
    await clickButton("Preview Stored");
    const shown = dialog("Preview Template");
    expect(shown.getByText("Stored with sample packet data.")).toBeTruthy();
    expect(preview).toHaveBeenCalledWith(templateDraft(item));
    expect(shown.getByTitle("Stored sample packet preview").getAttribute("src")).toBe(
      "blob:preview-1",
    );
  });
});
