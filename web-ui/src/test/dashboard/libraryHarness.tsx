import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { useState } from "react";
import { vi } from "vitest";
import {
  ApiClient,
  type AppSettings,
  type BrandKitLibraryItem,
  type PacketTemplateLibraryItem,
  type PacketTemplateOption,
  type ThemeOption,
} from "../../api";
import { DEFAULT_APP_SETTINGS, DEFAULT_CUSTOMIZATION } from "../../catalogue";
import { ConfirmationProvider } from "../../components/ConfirmationProvider";
import { LibrarySettingsButtons } from "../../dashboard/library/LibrarySettingsButtons";
import { TemplateLibraryCard } from "../../dashboard/library/TemplateLibraryCard";
import { TemplateLibraryDialogs } from "../../dashboard/library/TemplateLibraryDialogs";
import { useTemplateLibrary } from "../../dashboard/library/useTemplateLibrary";
import { useDashboardLibrary } from "../../dashboard/useDashboardLibrary";

// The library's part of the dashboard with its error line, without the projects around it.
function LibraryHarness() {
  const library = useDashboardLibrary();
  const [error, setError] = useState("");
  const controller = useTemplateLibrary(library, setError);
  return (
    <>
      <output aria-label="Error line">{error}</output>
      <TemplateLibraryCard controller={controller} />
      <LibrarySettingsButtons controller={controller} />
      <TemplateLibraryDialogs controller={controller} />
    </>
  );
}

export function palette(id: string, name: string, primary = "#101010"): ThemeOption {
  return {
    id,
    name,
    description: `${name} colours`,
    category: "Template",
    default_customization: { primary_color: primary },
    is_builtin: !id.startsWith("palette_"),
  };
}

/** A palette of the user's own. */
export const SUNRISE = palette("palette_0123456789ab", "Sunrise", "#aa3300");

export const PALETTES = [
  palette("teacher_friendly", "Teacher Friendly", "#0f2d55"),
  palette("minimal", "Minimal", "#111827"),
  palette("district_colors", "District Colors", "#0d2848"),
  SUNRISE,
];

export const BUILT_IN_TEMPLATES: PacketTemplateOption[] = [
  {
    id: "modern_professional",
    name: "Modern Professional",
    description: "Clean.",
    page_count_hint: "Standard",
  },
  {
    id: "district_branding",
    name: "District Branding",
    description: "Logos.",
    page_count_hint: "Standard",
  },
  {
    id: "alpine_photo",
    name: "Alpine Photo",
    description: "Dark cover.",
    page_count_hint: "Standard",
  },
];

export function libraryItem(
  id: string,
  name: string,
  overrides: Partial<PacketTemplateLibraryItem> = {},
): PacketTemplateLibraryItem {
  return {
    id,
    name,
    description: `${name} description`,
    page_count_hint: "Standard",
    base_template_id: id.startsWith("custom_") ? "modern_professional" : id,
    theme_id: "teacher_friendly",
    customization: { ...DEFAULT_CUSTOMIZATION },
    is_builtin: !id.startsWith("custom_"),
    is_default: false,
    is_hidden: false,
    ...overrides,
  };
}

export function brandKit(id: string, overrides: Partial<BrandKitLibraryItem> = {}) {
  return {
    id,
    name: `Kit ${id}`,
    is_default: false,
    logo_filename: "",
    ...overrides,
  } as BrandKitLibraryItem;
}

export function presets(...names: string[]): AppSettings["service_area_presets"] {
  return names.map((name, position) => ({
    id: null,
    name,
    setting: "",
    minutes_per_week: null,
    notes: "",
    position,
  }));
}

export interface LibraryLists {
  packetTemplates?: PacketTemplateOption[];
  templateLibrary?: PacketTemplateLibraryItem[];
  hiddenTemplates?: PacketTemplateLibraryItem[];
  palettes?: ThemeOption[];
  brandKits?: BrandKitLibraryItem[];
  serviceAreaPresets?: AppSettings["service_area_presets"];
}

// Answers the dashboard's opening loads (and later reloads) with these lists.
export function stubLists(lists: LibraryLists = {}) {
  return {
    packetTemplates: vi
      .spyOn(ApiClient, "listPacketTemplates")
      .mockResolvedValue(lists.packetTemplates ?? BUILT_IN_TEMPLATES),
    templateLibrary: vi
      .spyOn(ApiClient, "listTemplateLibrary")
      .mockResolvedValue(lists.templateLibrary ?? []),
    hiddenTemplates: vi
      .spyOn(ApiClient, "listHiddenTemplates")
      .mockResolvedValue(lists.hiddenTemplates ?? []),
    palettes: vi.spyOn(ApiClient, "listPalettes").mockResolvedValue(lists.palettes ?? PALETTES),
    brandKits: vi.spyOn(ApiClient, "listBrandKits").mockResolvedValue(lists.brandKits ?? []),
    settings: vi.spyOn(ApiClient, "readSettings").mockResolvedValue({
      ...DEFAULT_APP_SETTINGS,
      service_area_presets: lists.serviceAreaPresets ?? presets("Math", "Reading"),
    }),
  };
}

/** Renders the library once its opening loads have answered. */
export async function renderLibrary(lists: LibraryLists = {}) {
  const stubs = stubLists(lists);
  render(<LibraryHarness />, { wrapper: ConfirmationProvider });
  await settle();
  return stubs;
}

/** Lets every answered request reach the screen. */
export async function settle() {
  await act(async () => {
    await new Promise((resolve) => setTimeout(resolve, 0));
  });
}

export function errorLine(): string {
  return screen.getByRole("status", { name: "Error line" }).textContent;
}

type Scope = Pick<typeof screen, "getByRole">;

/** Clicks the button and lets the requests it sends answer. */
export async function clickButton(name: string, scope: Scope = screen) {
  fireEvent.click(scope.getByRole("button", { name }));
  await settle();
}

export async function selectTemplate(name: string) {
  const list = within(screen.getByRole("list", { name: "Templates" }));
  fireEvent.click(list.getByRole("button", { name: new RegExp(`^${name}`) }));
  await settle();
}

export function dialog(name: string) {
  return within(screen.getByRole("dialog", { name }));
}

/** Answers the open confirmation that asks `question`. */
export async function answerConfirmation(question: string, answer: "OK" | "Cancel") {
  await clickButton(answer, dialog(question));
}
