import { describe, expect, it } from "vitest";
import { reduceMarkup } from "./markupReduction";
import agreement from "../../../contract/sanitizerAgreement.json";

interface AgreementCase {
  name: string;
  html: string;
  kept: string;
  editorKept?: string;
  why?: string;
}

// Markup as the HTML parser reads it, so that the backend's unbalanced output and the editor's
// parsed output compare by content.
function asParsed(html: string): string {
  return new DOMParser().parseFromString(html, "text/html").body.innerHTML.trim();
}

const cases: AgreementCase[] = agreement.cases;

describe("the editor's reduction agrees with the backend's sanitiser", () => {
  it.each(cases)("$name", ({ html, kept, editorKept, why }) => {
    expect(asParsed(reduceMarkup(html))).toBe(asParsed(editorKept ?? kept));
    // A listed difference is a real one, with its reason.
    if (editorKept !== undefined) {
      expect(asParsed(editorKept)).not.toBe(asParsed(kept));
      expect(why).toBeTruthy();
    }
  });

  it.each(agreement.droppedTags)("drops %s and keeps its text", (tag) => {
    expect(reduceMarkup(`<div><${tag} title="t">x</${tag}></div>`)).toBe("<div>x</div>");
  });
});
