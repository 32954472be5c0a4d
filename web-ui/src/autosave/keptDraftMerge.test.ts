import { describe, expect, it } from "vitest";
import { mergeKeptDraft, sameContent } from "./keptDraftMerge";

interface Draft {
  project_name: string;
  student: { name: string; initials: string };
  audiences: string[];
}

const base: Draft = {
  project_name: "Ana",
  student: { name: "Ana", initials: "A" },
  audiences: ["substitute"],
};

function over(
  draft: Draft,
  change: { project_name?: string; initials?: string; name?: string; audiences?: string[] },
): Draft {
  return {
    project_name: change.project_name ?? draft.project_name,
    student: {
      name: change.name ?? draft.student.name,
      initials: change.initials ?? draft.student.initials,
    },
    audiences: change.audiences ?? draft.audiences,
  };
}

describe("a kept draft laid over the newest stored step", () => {
  it.each<[string, Draft, Draft, Draft | undefined]>([
    [
      "a rename stored since comes in; the teacher's initials stay",
      over(base, { initials: "A.B.C." }),
      over(base, { project_name: "Renamed" }),
      over(base, { initials: "A.B.C.", project_name: "Renamed" }),
    ],
    [
      "nothing stored since: the draft as it is",
      over(base, { initials: "A.B.C." }),
      base,
      over(base, { initials: "A.B.C." }),
    ],
    [
      "the same change on both sides is no clash",
      over(base, { project_name: "Same", initials: "X" }),
      over(base, { project_name: "Same" }),
      over(base, { project_name: "Same", initials: "X" }),
    ],
    [
      "a list the teacher did not touch takes the stored one whole",
      over(base, { initials: "X" }),
      over(base, { audiences: ["substitute", "case_manager"] }),
      over(base, { initials: "X", audiences: ["substitute", "case_manager"] }),
    ],
    [
      "one field changed on both sides, differently, cannot be told",
      over(base, { project_name: "Mine", initials: "X" }),
      over(base, { project_name: "Renamed" }),
      undefined,
    ],
    [
      "a list changed on both sides cannot be told either",
      over(base, { audiences: [] }),
      over(base, { audiences: ["case_manager"] }),
      undefined,
    ],
  ])("%s", (_case, kept, stored, merged) => {
    expect(mergeKeptDraft(base, kept, stored)).toEqual(merged);
  });

  it("cannot tell without the stored form the draft was made over", () => {
    expect(mergeKeptDraft(undefined, base, base)).toBeUndefined();
  });

  it("answers the kept draft itself when nothing of it changes, so merging twice changes nothing", () => {
    const kept = over(base, { initials: "X" });
    expect(mergeKeptDraft(base, kept, base)).toBe(kept);
    const stored = over(base, { project_name: "Renamed" });
    const merged = mergeKeptDraft(base, kept, stored);
    expect(mergeKeptDraft(stored, merged, stored)).toBe(merged);
  });

  it("compares content, whatever the order of keys", () => {
    expect(sameContent({ a: 1, b: [1, { c: null }] }, { b: [1, { c: null }], a: 1 })).toBe(true);
    expect(sameContent({ a: 1 }, { a: 1, b: undefined })).toBe(true);
    expect(sameContent([1, 2], [2, 1])).toBe(false);
    expect(sameContent({ a: null }, { a: undefined })).toBe(false);
  });
});
