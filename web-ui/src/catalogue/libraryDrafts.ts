import type {
  BrandKit,
  BrandKitLibraryDraft,
  PacketTemplateLibraryDraft,
  PacketTemplateLibraryItem,
  ThemeCustomization,
  ThemeOption,
  ThemePaletteDraft,
} from "../api";
import {
  DEFAULT_CUSTOMIZATION,
  DISTRICT_COLORS_THEME_ID,
  resolveCustomization,
} from "./themeColors";

export const DEFAULT_THEME_ID = "teacher_friendly";
export const DEFAULT_BASE_TEMPLATE_ID = "modern_professional";
const DISTRICT_BRANDING_TEMPLATE_ID = "district_branding";
const DEFAULT_HEADING_FONT = "Poppins";
const DEFAULT_BODY_FONT = "Open Sans";

/** The palette of a template: its own, else the one its base layout suits. */
export function templateThemeId(
  item?: Partial<Pick<PacketTemplateLibraryItem, "theme_id" | "base_template_id">> | null,
): string {
  if (item?.theme_id) return item.theme_id;
  return item?.base_template_id === DISTRICT_BRANDING_TEMPLATE_ID
    ? DISTRICT_COLORS_THEME_ID
    : DEFAULT_THEME_ID;
}

export function templateDraft(
  item?: Partial<PacketTemplateLibraryItem> | null,
): PacketTemplateLibraryDraft {
  const themeId = templateThemeId(item);
  return {
    name: item?.name ?? "Custom Template",
    description: item?.description ?? "",
    base_template_id: item?.base_template_id ?? DEFAULT_BASE_TEMPLATE_ID,
    theme_id: themeId,
    customization: resolveCustomization(themeId, item?.customization),
  };
}

export function paletteDraft(
  palette?: Partial<ThemeOption> | null,
  customization: ThemeCustomization = DEFAULT_CUSTOMIZATION,
): ThemePaletteDraft {
  return {
    name: palette?.name ?? "Custom Palette",
    description: palette?.description ?? "",
    category: palette?.category ?? "Custom",
    customization,
  };
}

/** A brand kit's editable fields; the two fonts also stand in for an empty value. */
export function brandKitDraft(kit?: Partial<BrandKit> | null): BrandKitLibraryDraft {
  const defaultFonts = kit?.default_fonts ?? DEFAULT_BODY_FONT;
  return {
    name: kit?.name ?? "Brand Kit",
    district_name: kit?.district_name ?? "",
    school_name: kit?.school_name ?? "",
    district_logo_label: kit?.district_logo_label ?? "",
    school_logo_label: kit?.school_logo_label ?? "",
    logo_relative_path: kit?.logo_relative_path ?? "",
    logo_filename: kit?.logo_filename ?? "",
    watermark_logo_relative_path: kit?.watermark_logo_relative_path ?? "",
    watermark_logo_filename: kit?.watermark_logo_filename ?? "",
    watermark_enabled: kit?.watermark_enabled ?? false,
    default_fonts: defaultFonts,
    heading_font: kit?.heading_font || kit?.default_fonts || DEFAULT_HEADING_FONT,
    body_font: kit?.body_font || kit?.default_fonts || DEFAULT_BODY_FONT,
    primary_color: kit?.primary_color ?? DEFAULT_CUSTOMIZATION.primary_color,
    secondary_color: kit?.secondary_color ?? DEFAULT_CUSTOMIZATION.secondary_color,
    accent_color: kit?.accent_color ?? DEFAULT_CUSTOMIZATION.accent_color,
    preferred_cover_style: kit?.preferred_cover_style ?? DEFAULT_BASE_TEMPLATE_ID,
    footer_text: kit?.footer_text ?? "",
    default_filename_template: kit?.default_filename_template ?? "",
  };
}
