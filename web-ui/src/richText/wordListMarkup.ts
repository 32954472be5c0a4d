import { ListMarkupWriter, MAX_LIST_DEPTH, type ListKind } from "./listMarkupWriter";

// A word processor's HTML writes each list item as a paragraph whose style names its list and
// level ("mso-list:l0 level2 lfo1") and draws the bullet or number itself in a span marked
// "mso-list:Ignore".
const LIST_LEVEL_STYLE = /mso-list:\s*l\d+\s+level(\d+)/i;
const IGNORED_MARKER_STYLE = /mso-list:\s*ignore/i;
// Paragraphs of a list that carry no item of their own continue the item above them.
const LIST_PARAGRAPH_CLASS = /^MsoListParagraph/i;
// "1.", "a)", "iv." and the like: the marker of a numbered item.
const NUMBER_MARKER = /^(?:\d{1,3}|[a-z]{1,4})[.)]$/i;
const BLOCKS = "p, h1, h2, h3, h4, h5, h6";

function plainText(element: Element): string {
  return element.textContent.replace(/\s+/g, " ").trim();
}

function kindOfMarker(marker: Element | undefined): ListKind {
  return marker && NUMBER_MARKER.test(plainText(marker)) ? "ol" : "ul";
}

/**
 * The lists and paragraphs of a word processor's HTML flavour, or null when it holds no list
 * paragraph (then the other paste rules apply). Only text is taken, escaped; the drawn markers
 * are dropped.
 */
export function wordListMarkup(html: string): string | null {
  if (!LIST_LEVEL_STYLE.test(html)) return null;
  // A parsed document runs no script and loads nothing.
  const document = new DOMParser().parseFromString(html, "text/html");
  const writer = new ListMarkupWriter();
  let listed = false;
  for (const block of Array.from(document.body.querySelectorAll(BLOCKS))) {
    const markers = Array.from(block.querySelectorAll("[style]")).filter((element) =>
      IGNORED_MARKER_STYLE.test(element.getAttribute("style") ?? ""),
    );
    const kind = kindOfMarker(markers[0]);
    for (const marker of markers) marker.remove();
    const text = plainText(block);
    if (text === "") continue;
    const level = LIST_LEVEL_STYLE.exec(block.getAttribute("style") ?? "")?.[1];
    if (level !== undefined) {
      listed = true;
      writer.item({
        kind,
        level: Math.min(Math.max(Number(level) - 1, 0), MAX_LIST_DEPTH - 1),
        text,
      });
    } else if (writer.hasOpenList && LIST_PARAGRAPH_CLASS.test(block.className)) {
      writer.continueItem(text);
    } else {
      writer.paragraph(text);
    }
  }
  return listed ? writer.finish() : null;
}
