import { ListMarkupWriter, MAX_LIST_DEPTH, type ListKind } from "./listMarkupWriter";

// A word processor's HTML writes each list item as a paragraph whose style names its list and
// level ("mso-list:l0 level2 lfo1") and draws the bullet or number itself, in a span marked
// "mso-list:Ignore" and between the comments "[if !supportLists]" and "[endif]" (for readers
// that know no lists).
const LIST_LEVEL_STYLE = /mso-list:\s*l\d+\s+level(\d+)/i;
const IGNORED_MARKER_STYLE = /mso-list:\s*ignore/i;
// Paragraphs of a list that carry no item of their own continue the item above them.
const LIST_PARAGRAPH_CLASS = /^MsoListParagraph/i;
// "1.", "a)", "iv." and the like: the marker of a numbered item.
const NUMBER_MARKER = /^(?:\d{1,3}|[a-z]{1,4})[.)]$/i;
const BLOCKS = "p, h1, h2, h3, h4, h5, h6";
const NO_LISTS_START = /^\[if !supportLists\]/i;
const NO_LISTS_END = /^\[endif\]/i;

function plainText(element: Element): string {
  return element.textContent.replace(/\s+/g, " ").trim();
}

// Removes the drawn marker of a list paragraph and answers its text ("·", "1.", "a)").
function takeMarker(block: Element): string {
  let marker = "";
  const comments = block.ownerDocument.createTreeWalker(block, NodeFilter.SHOW_COMMENT);
  const starts: Node[] = [];
  for (let node = comments.nextNode(); node; node = comments.nextNode()) {
    if (NO_LISTS_START.test(node.textContent ?? "")) starts.push(node);
  }
  for (const start of starts) {
    let next = start.nextSibling;
    while (
      next &&
      !(next.nodeType === Node.COMMENT_NODE && NO_LISTS_END.test(next.textContent ?? ""))
    ) {
      const after = next.nextSibling;
      marker += next.textContent ?? "";
      next.remove();
      next = after;
    }
  }
  for (const element of Array.from(block.querySelectorAll("[style]"))) {
    if (!IGNORED_MARKER_STYLE.test(element.getAttribute("style") ?? "")) continue;
    marker += element.textContent;
    element.remove();
  }
  return marker.replace(/\s+/g, " ").trim();
}

function kindOfMarker(marker: string): ListKind {
  return NUMBER_MARKER.test(marker) ? "ol" : "ul";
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
    const kind = kindOfMarker(takeMarker(block));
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
