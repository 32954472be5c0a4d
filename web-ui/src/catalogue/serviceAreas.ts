import catalogueDefaults from "../../../contract/catalogueDefaults.json";
import type { ServiceAreaDraft } from "../api";

/** The packet's own colour of each canonical service area, in the backend's order. */
export const DEFAULT_SERVICE_AREA_COLORS: Readonly<Record<string, string>> =
  catalogueDefaults.serviceAreaColors;

/** The colour of a service area that has no colour of its own. */
export const FALLBACK_SERVICE_AREA_COLOR = catalogueDefaults.fallbackServiceAreaColor;

/** Display labels of the canonical keys that differ from, or are listed beside, the key itself. */
export const SERVICE_AREA_LABELS: Readonly<Record<string, string>> = {
  "S/E/B": "S/E/B",
  "SH/I": "Self-Help/Indep.",
  "Speech/Language": "Speech/Language",
};

/** A table lookup that never answers an inherited property, whatever the name. */
export function ownValue<T>(table: Readonly<Record<string, T>>, key: string): T | undefined {
  return Object.hasOwn(table, key) ? table[key] : undefined;
}

const KEY_RULES: readonly { key: string; matches: (words: string) => boolean }[] = [
  { key: "Math", matches: (words) => words.includes("math") },
  { key: "Reading", matches: (words) => words.includes("read") },
  {
    key: "Written Expression",
    matches: (words) => ["written", "writing", "expression"].some((part) => words.includes(part)),
  },
  {
    key: "S/E/B",
    matches: (words) =>
      ["social", "emotional", "behavior"].some((part) => words.includes(part)) ||
      words === "s e b" ||
      words === "seb",
  },
  {
    key: "SH/I",
    matches: (words) =>
      ["self", "independence", "independent"].some((part) => words.includes(part)) ||
      words === "sh i" ||
      words === "shi",
  },
  { key: "Communication", matches: (words) => words.includes("communication") },
  {
    key: "Speech/Language",
    matches: (words) => words.includes("speech") || words.includes("language"),
  },
];

/** The canonical colour key of a service-area name; empty for a name without letters or digits. */
export function serviceAreaColorKey(name: string): string {
  const words = name
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, " ")
    .trim();
  if (words === "") return "";
  return KEY_RULES.find((rule) => rule.matches(words))?.key ?? name.trim();
}

export function serviceAreaLabel(key: string): string {
  return ownValue(SERVICE_AREA_LABELS, key) ?? key;
}

/** The default colour of a service area by its name. */
export function serviceAreaColor(name: string): string {
  const key = serviceAreaColorKey(name) || name;
  return ownValue(DEFAULT_SERVICE_AREA_COLORS, key) ?? FALLBACK_SERVICE_AREA_COLOR;
}

/** The canonical keys of the presets' names, each once, sorted by display label. */
export function serviceAreaColorKeys(presets: readonly Pick<ServiceAreaDraft, "name">[]): string[] {
  const keys = new Set(presets.map((preset) => serviceAreaColorKey(preset.name)));
  keys.delete("");
  return [...keys].sort((a, b) => serviceAreaLabel(a).localeCompare(serviceAreaLabel(b)));
}
