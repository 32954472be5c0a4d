import { describe, expect, it } from "vitest";
import { codePointLimitSentence } from "./useLengthLimit";

const SEVERAL =
  " Some characters, such as emoji and letters with added accents, count as more than one.";

describe("the note of a limit counted in code points", () => {
  it.each([
    ["below the limit", "ABC", "", ""],
    ["at the limit", "ABCDEFGHIJKL", "", "12 of 12 characters: this field holds no more."],
    [
      "two families at the limit, which count as twelve",
      "👨‍👩‍👧‍👦👨‍👩‍👧",
      "",
      `12 of 12 characters: this field holds no more.${SEVERAL}`,
    ],
    [
      "an emoji that did not fit",
      "ABCDEFGHIJK",
      "👩🏽‍🏫",
      `11 of 12 characters used: "👩🏽‍🏫" did not fit and was left out.${SEVERAL}`,
    ],
    [
      "a long paste",
      "ABCDEFGHIJKL",
      "MNOPQ",
      "12 of 12 characters used: the rest of the text did not fit and was left out.",
    ],
  ])("%s", (_case, value, leftOut, sentence) => {
    expect(codePointLimitSentence(value, { max: 12, leftOut })).toBe(sentence);
  });
});
