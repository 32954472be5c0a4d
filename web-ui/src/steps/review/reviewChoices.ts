import type {
  BrandKit,
  BrandKitLibraryItem,
  PacketTemplateLibraryItem,
  PacketVersionResponse,
  ProjectDetail,
  StepValidation,
} from "../../api";
import { DEFAULT_BASE_TEMPLATE_ID, DEFAULT_THEME_ID } from "../../catalogue";

/** The brand kit id the backend reads as "no kit". */
export const PERSONAL_BRAND_KIT_ID = "personal";
const CASE_MANAGER_AUDIENCE = "case_manager";

/** Sent as the brand kit when none is chosen. */
export const NO_BRAND_KIT: BrandKit = {
  id: PERSONAL_BRAND_KIT_ID,
  name: "No Brand Kit",
  district_name: "",
  school_name: "",
  district_logo_label: "",
  school_logo_label: "",
  logo_relative_path: "",
  logo_filename: "",
  watermark_logo_relative_path: "",
  watermark_logo_filename: "",
  watermark_enabled: false,
  default_fonts: "",
  heading_font: "",
  body_font: "",
  primary_color: "#0f2d55",
  secondary_color: "#27b8b2",
  accent_color: "#ef7900",
  preferred_cover_style: DEFAULT_BASE_TEMPLATE_ID,
  footer_text: "",
  default_filename_template: "",
};

/** The four validated steps as one: complete when none has an issue. */
export function combinedValidation(project: ProjectDetail): StepValidation {
  const issues = [
    project.student_setup_validation,
    project.goals_validation,
    project.at_a_glance_validation,
    project.data_sheets_validation,
  ].flatMap((validation) => validation.issues);
  return { is_complete: issues.length === 0, issues };
}

/** The case manager's versions first, the others in their order. */
export function sortedPacketVersions(project: ProjectDetail): PacketVersionResponse[] {
  const caseManager = project.packet_versions.filter((v) => v.audience === CASE_MANAGER_AUDIENCE);
  const others = project.packet_versions.filter((v) => v.audience !== CASE_MANAGER_AUDIENCE);
  return [...caseManager, ...others];
}

export interface ThemeChoices {
  themeId: string;
  templateId: string;
  /** Empty for none. */
  brandKitId: string;
}

export function initialThemeChoices(project: ProjectDetail): ThemeChoices {
  const brandKitId = project.brand_kit.id;
  return {
    themeId: project.theme_id || DEFAULT_THEME_ID,
    templateId: project.packet_template_id || DEFAULT_BASE_TEMPLATE_ID,
    brandKitId: brandKitId === PERSONAL_BRAND_KIT_ID ? "" : brandKitId,
  };
}

/** A library kit as a project holds it, its empty fonts standing in from its default fonts. */
export function brandKitRecord(kit: BrandKitLibraryItem): BrandKit {
  const { is_default: _isDefault, ...record } = kit;
  return {
    ...record,
    heading_font: kit.heading_font || kit.default_fonts,
    body_font: kit.body_font || kit.default_fonts,
  };
}

/**
 * The brand kit sent with a theme save. A kit the list does not hold (deleted since, or the list
 * did not load) stays as the project has it, so a template choice never drops it unasked.
 */
export function chosenBrandKit(
  brandKitId: string,
  brandKits: BrandKitLibraryItem[],
  project: ProjectDetail,
): BrandKit {
  if (!brandKitId) return NO_BRAND_KIT;
  const kit = brandKits.find((item) => item.id === brandKitId);
  if (kit) return brandKitRecord(kit);
  return brandKitId === project.brand_kit.id ? project.brand_kit : NO_BRAND_KIT;
}

export function findTemplate(
  templates: PacketTemplateLibraryItem[],
  templateId: string,
): PacketTemplateLibraryItem | undefined {
  return templates.find((template) => template.id === templateId);
}
