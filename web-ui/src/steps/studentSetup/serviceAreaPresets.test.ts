import { describe, expect, it } from "vitest";
import type { AppSettings, ServiceAreaDraft } from "../../api";
import { DEFAULT_APP_SETTINGS } from "../../catalogue";
import {
  audienceOptions,
  offeredServiceAreaNames,
  withPresetAdded,
  withPresetDeleted,
} from "./serviceAreaPresets";

function preset(name: string, position: number, extra: Partial<ServiceAreaDraft> = {}) {
  return { id: null, name, setting: "", minutes_per_week: null, notes: "", position, ...extra };
}

const settings: AppSettings = {
  ...DEFAULT_APP_SETTINGS,
  service_area_presets: [
    preset("Math", 3, { setting: "Special Education", minutes_per_week: 90 }),
    preset("  ", 4),
    preset("Reading", 7, { notes: "small group" }),
  ],
};

describe("service-area names", () => {
  it("offers the trimmed preset names, else the five defaults", () => {
    expect(offeredServiceAreaNames(settings)).toEqual(["Math", "Reading"]);
    expect(offeredServiceAreaNames(null)).toEqual([
      "Reading",
      "Math",
      "Written Expression",
      "Social/Emotional/Behavioral",
      "Self-Help/Independence",
    ]);
  });

  it("adds a trimmed name once and renumbers, keeping the other presets whole", () => {
    const added = withPresetAdded(settings, "  Speech ");
    expect(added.service_area_presets.map((row) => [row.name, row.position])).toEqual([
      ["Math", 0],
      ["  ", 1],
      ["Reading", 2],
      ["Speech", 3],
    ]);
    expect(added.service_area_presets[0]).toMatchObject({ minutes_per_week: 90 });
    expect(withPresetAdded(settings, "Math").service_area_presets).toHaveLength(3);
  });

  it("deletes every preset of a name", () => {
    const doubled = {
      ...settings,
      service_area_presets: [...settings.service_area_presets, preset("Math", 9)],
    };
    const left = withPresetDeleted(doubled, "Math").service_area_presets;
    expect(left.map((row) => [row.name, row.position, row.notes])).toEqual([
      ["  ", 0, ""],
      ["Reading", 1, "small group"],
    ]);
  });
});

describe("audience options", () => {
  it("lists the settings' versions, then the project's own audiences by name or key", () => {
    const withVersions: AppSettings = {
      ...DEFAULT_APP_SETTINGS,
      packet_versions: [
        { id: null, name: "Case Manager", audience: "case_manager" },
        { id: null, name: " ", audience: "blank_name" },
        { id: null, name: "No key", audience: "" },
      ],
    };
    const options = audienceOptions(
      withVersions,
      ["case_manager", "coach_packet", "old_version"],
      [{ id: "v1", name: "Former Version", audience: "old_version" }],
    );
    expect(options).toEqual([
      { value: "case_manager", label: "Case Manager" },
      { value: "coach_packet", label: "Coach Packet" },
      { value: "old_version", label: "Former Version" },
    ]);
  });
});
