import { render } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { SaveStatusBadge } from "./SaveStatusBadge";
import type { SaveStatus } from "./saveStatus";

function regions(container: HTMLElement) {
  const text = (politeness: string) =>
    container.querySelector(`[aria-live="${politeness}"]`)?.textContent ?? null;
  return { polite: text("polite"), assertive: text("assertive") };
}

describe("the save status for a screen reader", () => {
  it("says how each save ended, once, and nothing while changes wait or go out", () => {
    const { container, rerender } = render(<SaveStatusBadge status="idle" />);
    const seen: [SaveStatus, { polite: string | null; assertive: string | null }][] = [];
    for (const status of ["pending", "saving", "pending", "saving", "saved", "pending", "error"]) {
      rerender(<SaveStatusBadge status={status as SaveStatus} />);
      seen.push([status as SaveStatus, regions(container)]);
    }
    expect(seen).toEqual([
      ["pending", { polite: "", assertive: "" }],
      ["saving", { polite: "", assertive: "" }],
      ["pending", { polite: "", assertive: "" }],
      ["saving", { polite: "", assertive: "" }],
      ["saved", { polite: "All changes saved", assertive: "" }],
      ["pending", { polite: "", assertive: "" }],
      ["error", { polite: "", assertive: "Save failed" }],
    ]);
    // The status is shown once, whichever it is.
    expect(container.textContent).toBe("Save failed");
  });
});
