import type { AppSettings, PacketVersionResponse } from "../../api";
import { withPositions } from "../../lists/listEdits";
import { DEFAULT_SERVICE_AREA_NAMES } from "./studentSetupOptions";

/** The names the service-area list offers: the settings' presets, else the default five. */
export function offeredServiceAreaNames(settings: AppSettings | null): string[] {
  const names = (settings?.service_area_presets ?? [])
    .map((preset) => preset.name.trim())
    .filter((name) => name !== "");
  return names.length > 0 ? names : [...DEFAULT_SERVICE_AREA_NAMES];
}

/** The settings with one more preset of that name, unless one is already listed. */
export function withPresetAdded(settings: AppSettings, name: string): AppSettings {
  const trimmed = name.trim();
  const listed = settings.service_area_presets.some((preset) => preset.name.trim() === trimmed);
  const presets = listed
    ? settings.service_area_presets
    : [
        ...settings.service_area_presets,
        { id: null, name: trimmed, setting: "", minutes_per_week: null, notes: "", position: 0 },
      ];
  return { ...settings, service_area_presets: withPositions(presets) };
}

/** The settings without any preset of that name. */
export function withPresetDeleted(settings: AppSettings, name: string): AppSettings {
  const presets = settings.service_area_presets.filter((preset) => preset.name.trim() !== name);
  return { ...settings, service_area_presets: withPositions(presets) };
}

export interface AudienceOption {
  value: string;
  label: string;
}

function titleCasedKey(key: string): string {
  return key
    .replaceAll("_", " ")
    .split(" ")
    .map((word) => word.charAt(0).toUpperCase() + word.slice(1))
    .join(" ");
}

/**
 * The settings' packet versions first, in their order; then every audience of the draft that they
 * do not list, named after the project's own version of it.
 */
export function audienceOptions(
  settings: AppSettings | null,
  audiences: readonly string[],
  projectVersions: readonly PacketVersionResponse[],
): AudienceOption[] {
  const options: AudienceOption[] = [];
  for (const version of settings?.packet_versions ?? []) {
    if (version.audience === "" || version.name.trim() === "") continue;
    if (options.some((option) => option.value === version.audience)) continue;
    options.push({ value: version.audience, label: version.name });
  }
  for (const audience of audiences) {
    if (options.some((option) => option.value === audience)) continue;
    const own = projectVersions.find((version) => version.audience === audience);
    options.push({ value: audience, label: own?.name.trim() ? own.name : titleCasedKey(audience) });
  }
  return options;
}
