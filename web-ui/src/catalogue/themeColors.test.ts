import { describe, expect, it } from "vitest";
import { DEFAULT_SERVICE_AREA_COLORS } from "./serviceAreas";
import {
  DEFAULT_CUSTOMIZATION,
  DISTRICT_COLORS_CUSTOMIZATION,
  normalizeServiceAreaColors,
  resolveCustomization,
} from "./themeColors";

const defaultKeys = Object.keys(DEFAULT_SERVICE_AREA_COLORS);

describe("resolveCustomization", () => {
  it("gives every default service area the minimal grey under the minimal palette", () => {
    const { service_area_colors } = resolveCustomization("minimal");
    expect(service_area_colors).toEqual(
      Object.fromEntries(defaultKeys.map((key) => [key, "#4B5563"])),
    );
  });

  it("greys the given areas too under the minimal palette", () => {
    const { service_area_colors } = resolveCustomization("minimal", {
      service_area_colors: { Art: "#ff0000", "Speech-Language": "#00ff00" },
    });
    expect(service_area_colors.Art).toBe("#4B5563");
    expect(service_area_colors).not.toHaveProperty("Speech-Language");
    expect(Object.keys(service_area_colors)).toHaveLength(defaultKeys.length + 1);
  });

  it("gives the district colours for the district palette without a customization", () => {
    expect(resolveCustomization("district_colors")).toEqual(DISTRICT_COLORS_CUSTOMIZATION);
  });

  it("lets a given colour win over the district base", () => {
    const resolved = resolveCustomization("district_colors", { primary_color: "#111111" });
    expect(resolved).toEqual({ ...DISTRICT_COLORS_CUSTOMIZATION, primary_color: "#111111" });
  });

  it("fills missing colours from the defaults for any other palette", () => {
    const resolved = resolveCustomization("teacher_friendly", { accent_color: "#abcdef" });
    expect(resolved).toEqual({ ...DEFAULT_CUSTOMIZATION, accent_color: "#abcdef" });
  });

  it("moves an older long service-area key onto its short key", () => {
    const { service_area_colors } = resolveCustomization("teacher_friendly", {
      service_area_colors: { "Social/Emotional/Behavioral": "#123456", Art: "#654321" },
    });
    expect(service_area_colors["S/E/B"]).toBe("#123456");
    expect(service_area_colors.Art).toBe("#654321");
    expect(service_area_colors).not.toHaveProperty("Social/Emotional/Behavioral");
    expect(service_area_colors.Math).toBe("#22C55E");
  });
});

describe("normalizeServiceAreaColors", () => {
  it("keeps a short key's own colour over the long key's", () => {
    const source = { "Self-Help/Independence": "#111111", "SH/I": "#222222" };
    expect(normalizeServiceAreaColors(source)).toEqual({ "SH/I": "#222222" });
    expect(source).toHaveProperty("Self-Help/Independence");
  });
});
