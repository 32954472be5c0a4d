import { describe, expect, it } from "vitest";
import {
  serviceAreaColor,
  serviceAreaColorKey,
  serviceAreaColorKeys,
  serviceAreaLabel,
} from "./serviceAreas";

describe("serviceAreaColorKey", () => {
  it.each([
    ["Reading Comprehension", "Reading"],
    ["SEB", "S/E/B"],
    ["s.e.b.", "S/E/B"],
    ["Social Skills", "S/E/B"],
    ["Speech-Language", "Speech/Language"],
    ["Math Reasoning and Reading", "Math"],
    ["Written Expression", "Written Expression"],
    ["Writing", "Written Expression"],
    ["SH/I", "SH/I"],
    ["Independent Living", "SH/I"],
    ["Communication", "Communication"],
    ["  Art  ", "Art"],
    ["Café", "Café"],
    [" - - ", ""],
    ["", ""],
  ])("%j gives %j", (name, key) => {
    expect(serviceAreaColorKey(name)).toBe(key);
  });
});

describe("serviceAreaColor", () => {
  it.each([
    ["Math facts", "#22C55E"],
    ["SEB", "#F59E0B"],
    ["Art", "#2563EB"],
    // A name that matches an inherited property of a plain object is still just a name.
    ["constructor", "#2563EB"],
    ["", "#2563EB"],
  ])("%j is %s", (name, color) => {
    expect(serviceAreaColor(name)).toBe(color);
  });
});

describe("serviceAreaColorKeys", () => {
  it("keeps each key once and drops names without letters or digits", () => {
    expect(serviceAreaColorKeys([{ name: "Math" }, { name: "math facts" }, { name: "" }])).toEqual([
      "Math",
    ]);
  });

  it("sorts by display label", () => {
    const keys = serviceAreaColorKeys([
      { name: "self-help" },
      { name: "Reading" },
      { name: "SEB" },
    ]);
    expect(keys).toEqual(["Reading", "S/E/B", "SH/I"]);
    expect(keys.map(serviceAreaLabel)).toEqual(["Reading", "S/E/B", "Self-Help/Indep."]);
  });
});
