import { describe, expect, it } from "vitest";
import { asPrinted, buildTerminology } from "./terminologyOptions";

describe("asPrinted", () => {
  it.each([
    ["sped", "Special Education", "Special Education"],
    ["ese", "Special Education", "Exceptional Student Education"],
    ["ess", "Special Education", "Exceptional Student Services"],
    ["ese", "SPECIAL EDUCATION room", "EXCEPTIONAL STUDENT EDUCATION room"],
    [
      "ess",
      "RiVu resource room, Special Education",
      "ESS resource room, Exceptional Student Services",
    ],
    ["ese", "special education", "special education"],
    ["ese", "Regular Education", "Regular Education"],
  ])("under %s writes %j as %j", (preference, text, printed) => {
    expect(asPrinted(text, buildTerminology(preference))).toBe(printed);
  });
});
