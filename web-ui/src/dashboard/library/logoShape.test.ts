import { describe, expect, it } from "vitest";
import { logoShapeWarning, printedLogoSize } from "./logoShape";

describe("a cover logo's printed shape", () => {
  it.each([
    ["a very tall logo", 300, 4000, true],
    ["a logo far wider than a banner", 6000, 300, true],
    ["a tall crest", 300, 600, false],
    ["a wide banner", 4000, 300, false],
    ["a square logo", 400, 400, false],
    ["a logo whose size is unknown", 0, 0, false],
  ])("warns for %s (%s x %s): %s", (_case, width, height, warns) => {
    expect(logoShapeWarning(width, height) !== "").toBe(warns);
  });

  it("names the printed size", () => {
    const printed = printedLogoSize(300, 4000);
    expect(printed.height).toBeCloseTo(0.58);
    expect(printed.width).toBeCloseTo(0.0435);
    expect(logoShapeWarning(300, 4000)).toContain("about 0.04 x 0.58 in");
  });
});
