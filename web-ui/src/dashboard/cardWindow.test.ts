import { describe, expect, it } from "vitest";
import { cardWindow } from "./cardWindow";

// 200 cards in 3 columns are 67 rows; the last row holds cards 198 and 199 alone.
const CASELOAD = { count: 200, columns: 3, rowPitch: 300, viewHeight: 800 };
const ROWS = 67;

describe("the cards of a long grid drawn", () => {
  it.each([
    // gridTop 250: rows 0 and 1 reach into the view, row 2 is the one below it.
    ["the grid's top in view", 250, { start: 0, end: 9, spaceBefore: 0, spaceAfter: 64 * 300 }],
    // 3,000 px scrolled past the grid's top: rows 10 to 12 in view, 9 and 13 beside it.
    ["the middle in view", -3000, { start: 27, end: 42, spaceBefore: 2700, spaceAfter: 53 * 300 }],
    // Scrolled past the grid: its last row, for Shift+Tab from below it.
    [
      "the grid above the view",
      -30000,
      { start: 198, end: 200, spaceBefore: 66 * 300, spaceAfter: 0 },
    ],
    // Far below the view: its first row, for Tab from above it.
    ["the grid below the view", 5000, { start: 0, end: 3, spaceBefore: 0, spaceAfter: 66 * 300 }],
    // The focused first card stays drawn, and so do the rows between it and the view.
    [
      "the focused first card far above the view",
      -3000,
      { start: 0, end: 42, spaceBefore: 0, spaceAfter: 53 * 300 },
      0,
    ],
  ])("with %s", (_, gridTop, expected, heldIndex: number | null = null) => {
    const shown = cardWindow({ ...CASELOAD, gridTop, heldIndex });
    expect(shown).toEqual(expected);
    // The space and the drawn rows keep the grid's height whatever is drawn.
    const drawnRows = Math.ceil((shown.end - shown.start) / CASELOAD.columns);
    expect(shown.spaceBefore + drawnRows * CASELOAD.rowPitch + shown.spaceAfter).toBe(
      ROWS * CASELOAD.rowPitch,
    );
  });

  it("draws a short list whole and an empty one not at all", () => {
    expect(cardWindow({ ...CASELOAD, count: 3, gridTop: 250 })).toEqual({
      start: 0,
      end: 3,
      spaceBefore: 0,
      spaceAfter: 0,
    });
    expect(cardWindow({ ...CASELOAD, count: 0, gridTop: 250 })).toEqual({
      start: 0,
      end: 0,
      spaceBefore: 0,
      spaceAfter: 0,
    });
  });
});
