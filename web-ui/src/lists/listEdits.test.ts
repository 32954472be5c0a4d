import { describe, expect, it } from "vitest";
import { withSavedIds } from "./listEdits";

type Row = { id: string | null; title: string };
const row = (id: string | null, title: string): Row => ({ id, title });

describe("ids taken from a saved list", () => {
  it.each([
    {
      name: "new rows take the ids at their positions",
      rows: [row("a", "Kept"), row(null, "New")],
      answer: [
        { id: "a", position: 0 },
        { id: "b", position: 1 },
      ],
      ids: ["a", "b"],
    },
    {
      // A new goal without a service area is not stored: the answer has no row at its position.
      name: "a row the backend left out keeps no id, and the one after it still gets its own",
      rows: [row(null, "No area"), row(null, "With area")],
      answer: [{ id: "g", position: 1 }],
      ids: [null, "g"],
    },
    {
      // Data sheets go back with the observation forms after them.
      name: "answer rows past the list are ignored",
      rows: [row(null, "Sheet")],
      answer: [
        { id: "s", position: 0 },
        { id: "form", position: 1 },
      ],
      ids: ["s"],
    },
    {
      name: "the answer's order does not matter",
      rows: [row(null, "First"), row(null, "Second")],
      answer: [
        { id: "second", position: 1 },
        { id: "first", position: 0 },
      ],
      ids: ["first", "second"],
    },
  ])("$name", ({ rows, answer, ids }) => {
    const next = withSavedIds(rows, answer);
    expect(next.map((entry) => entry.id)).toEqual(ids);
    expect(next.map((entry) => entry.title)).toEqual(rows.map((entry) => entry.title));
  });

  it("gives back the same list when no id differs, so nothing more is saved", () => {
    const rows = [row("a", "Kept"), row(null, "Left out")];
    expect(withSavedIds(rows, [{ id: "a", position: 0 }])).toBe(rows);
  });
});
