import catalogueDefaults from "../../../contract/catalogueDefaults.json";
import type { ThemeCustomization } from "../api";
import { DEFAULT_SERVICE_AREA_COLORS } from "./serviceAreas";

/** The packet colours of a palette that sets none of its own (the backend's defaults). */
export const DEFAULT_CUSTOMIZATION: Readonly<ThemeCustomization> = {
  ...catalogueDefaults.customization,
  service_area_colors: { ...DEFAULT_SERVICE_AREA_COLORS },
};

/** Every service area's colour under the palette "minimal". */
export const MINIMAL_SERVICE_AREA_COLOR = catalogueDefaults.minimalServiceAreaColor;

/** The base colours of the palette "district_colors". */
export const DISTRICT_COLORS_CUSTOMIZATION: Readonly<ThemeCustomization> = {
  ...catalogueDefaults.districtColorsCustomization,
  service_area_colors: { ...DEFAULT_SERVICE_AREA_COLORS },
};

export const MINIMAL_THEME_ID = "minimal";
export const DISTRICT_COLORS_THEME_ID = "district_colors";

/** The palette that suits each built-in packet template; any other template suits the default. */
export const TEMPLATE_DEFAULT_THEME_IDS: Readonly<Record<string, string>> = {
  alpine_photo: "alpine_photo",
  district_branding: DISTRICT_COLORS_THEME_ID,
  editorial_ledger: "editorial_ledger",
  field_notes: "field_notes",
  mid_century_classroom: "mid_century_classroom",
  modular_blocks: "modular_blocks",
  typographic_poster: "typographic_poster",
  signal_atlas: "signal_atlas",
};

// Older records keyed service-area colours by these long names.
const LONG_SERVICE_AREA_KEYS: readonly [long: string, short: string][] = [
  ["Speech-Language", "Speech/Language"],
  ["Social/Emotional/Behavioral", "S/E/B"],
  ["Self-Help/Independence", "SH/I"],
];

/** A copy of the map with the older long keys moved onto the short ones. */
export function normalizeServiceAreaColors(
  colors: Readonly<Record<string, string>> = {},
): Record<string, string> {
  const normalized = { ...colors };
  for (const [long, short] of LONG_SERVICE_AREA_KEYS) {
    const color = normalized[long];
    if (color !== undefined && !Object.hasOwn(normalized, short)) normalized[short] = color;
    // eslint-disable-next-line @typescript-eslint/no-dynamic-delete
    delete normalized[long];
  }
  return normalized;
}

/** Every default service area and every area of the map, all in the minimal grey. */
export function minimalServiceAreaColors(
  colors: Readonly<Record<string, string>> = {},
): Record<string, string> {
  const keys = [
    ...Object.keys(DEFAULT_SERVICE_AREA_COLORS),
    ...Object.keys(normalizeServiceAreaColors(colors)),
  ];
  return Object.fromEntries(keys.map((key) => [key, MINIMAL_SERVICE_AREA_COLOR]));
}

type ColorFields = Omit<ThemeCustomization, "service_area_colors">;

const COLOR_FIELDS = [
  "primary_color",
  "secondary_color",
  "accent_color",
  "background_color",
  "card_color",
  "text_color",
] as const satisfies readonly (keyof ColorFields)[];

/** The colours that the customization really gives; a missing or null one is not laid over. */
function givenColors(customization: Partial<ThemeCustomization>): Partial<ColorFields> {
  const colors: Partial<ColorFields> = {};
  for (const field of COLOR_FIELDS) {
    const value = customization[field];
    if (typeof value === "string") colors[field] = value;
  }
  return colors;
}

/** The full set of colours to show and send for a palette and the colours chosen over it. */
export function resolveCustomization(
  themeId: string,
  customization?: Partial<ThemeCustomization> | null,
): ThemeCustomization {
  const given = customization ?? {};
  const colors = givenColors(given);
  const base: ThemeCustomization =
    themeId === DISTRICT_COLORS_THEME_ID
      ? DISTRICT_COLORS_CUSTOMIZATION
      : { ...DEFAULT_CUSTOMIZATION, ...colors };

  const serviceAreaColors =
    themeId === MINIMAL_THEME_ID
      ? minimalServiceAreaColors(given.service_area_colors ?? base.service_area_colors)
      : {
          ...DEFAULT_SERVICE_AREA_COLORS,
          ...normalizeServiceAreaColors(base.service_area_colors),
          ...normalizeServiceAreaColors(given.service_area_colors),
        };

  return { ...base, ...colors, service_area_colors: serviceAreaColors };
}
