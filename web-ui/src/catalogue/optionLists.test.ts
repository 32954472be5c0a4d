import { describe, expect, it } from "vitest";
import { columnWidthChoice } from "./optionLists";

describe("columnWidthChoice", () => {
  it.each([
    [20, "standard"],
    [40, "extra_wide"],
    [null, "auto"],
    [undefined, "auto"],
    [25, "custom"],
    [0, "custom"],
  ])("%j gives %s", (width, choice) => {
    expect(columnWidthChoice(width)).toBe(choice);
  });
});
