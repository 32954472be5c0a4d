import { describe, expect, it } from "vitest";
import { DISTRICT_COLORS_CUSTOMIZATION } from "./themeColors";
import { brandKitDraft, paletteDraft, templateDraft, templateThemeId } from "./libraryDrafts";

describe("brandKitDraft", () => {
  it("gives every field its default for no kit", () => {
    const draft = brandKitDraft();
    expect(Object.keys(draft)).toHaveLength(19);
    expect(draft).toMatchObject({
      name: "Brand Kit",
      default_fonts: "Open Sans",
      heading_font: "Poppins",
      body_font: "Open Sans",
      watermark_enabled: false,
      primary_color: "#0f2d55",
      preferred_cover_style: "modern_professional",
    });
  });

  it.each([
    ["the kit's fonts", { heading_font: "Arial", body_font: "Georgia" }, "Arial", "Georgia"],
    [
      "its default fonts for empty ones",
      { default_fonts: "Georgia", heading_font: "", body_font: "" },
      "Georgia",
      "Georgia",
    ],
    [
      "the fixed fonts when all are empty",
      { default_fonts: "", heading_font: "", body_font: "" },
      "Poppins",
      "Open Sans",
    ],
  ])("takes %s", (_case, kit, heading, body) => {
    const draft = brandKitDraft(kit);
    expect([draft.heading_font, draft.body_font]).toEqual([heading, body]);
  });

  it("keeps an empty default font that the kit has", () => {
    expect(brandKitDraft({ default_fonts: "" }).default_fonts).toBe("");
  });
});

describe("templateThemeId", () => {
  it.each([
    [
      "its own palette",
      { theme_id: "field_notes", base_template_id: "district_branding" },
      "field_notes",
    ],
    [
      "the district palette for the district layout",
      { theme_id: "", base_template_id: "district_branding" },
      "district_colors",
    ],
    [
      "the default palette otherwise",
      { base_template_id: "modern_professional" },
      "teacher_friendly",
    ],
    ["the default palette for no template", null, "teacher_friendly"],
  ])("gives %s", (_case, item, themeId) => {
    expect(templateThemeId(item)).toBe(themeId);
  });
});

describe("templateDraft and paletteDraft", () => {
  it("builds a new template's draft", () => {
    expect(templateDraft()).toMatchObject({
      name: "Custom Template",
      description: "",
      base_template_id: "modern_professional",
      theme_id: "teacher_friendly",
    });
  });

  it("resolves a district template's colours", () => {
    const draft = templateDraft({
      name: "District",
      base_template_id: "district_branding",
      theme_id: "",
    });
    expect(draft.theme_id).toBe("district_colors");
    expect(draft.customization).toEqual(DISTRICT_COLORS_CUSTOMIZATION);
  });

  it("builds a new palette's draft", () => {
    expect(paletteDraft()).toMatchObject({
      name: "Custom Palette",
      description: "",
      category: "Custom",
    });
  });
});
