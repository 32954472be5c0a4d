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

  it("brings each outcome as a new element and every status as a paragraph of its own", () => {
    const { container, rerender } = render(<SaveStatusBadge status="saved" />);
    const polite = container.querySelector('[aria-live="polite"]');
    const firstSaid = polite?.firstElementChild;
    expect(firstSaid?.textContent).toBe("All changes saved");
    for (const status of ["pending", "saving", "saved"] as const) {
      rerender(<SaveStatusBadge status={status} />);
    }
    // A text changed in place would reach no screen reader in the desktop window.
    expect(polite?.firstElementChild).not.toBe(firstSaid);
    expect(firstSaid?.isConnected).toBe(false);
    for (const status of ["idle", "pending", "saving", "saved", "error"] as const) {
      rerender(<SaveStatusBadge status={status} />);
      const texts = Array.from(container.querySelectorAll("*")).filter((element) =>
        Array.from(element.childNodes).some(
          (node) => node.nodeType === Node.TEXT_NODE && node.textContent?.trim(),
        ),
      );
      expect(texts.map((element) => [element.tagName, element.textContent])).toEqual([
        ["P", container.textContent],
      ]);
    }
  });
});
