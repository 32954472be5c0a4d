// The plain-text twin of the editing area, as the area reads: blocks and line breaks give lines,
// cells of a row are parted by tabs, runs of white space read as one space.

type Piece = { text: string } | { forced: string } | { lineBreaks: number };

const PARAGRAPH_LINE_BREAKS = 2;
const BLOCK_LINE_BREAKS = 1;
const BLOCKS = new Set([
  "address",
  "article",
  "aside",
  "blockquote",
  "div",
  "dl",
  "dt",
  "dd",
  "footer",
  "h1",
  "h2",
  "h3",
  "h4",
  "h5",
  "h6",
  "header",
  "hr",
  "li",
  "ol",
  "pre",
  "section",
  "table",
  "tbody",
  "thead",
  "tfoot",
  "tr",
  "ul",
]);
const HIDDEN = new Set(["script", "style", "template", "head", "title"]);
const CELLS = new Set(["td", "th"]);

function givesLines(element: Element): boolean {
  return element.localName === "p" || BLOCKS.has(element.localName) || CELLS.has(element.localName);
}

// A line break that ends its block holds the block open, as the web view writes into an empty
// paragraph or cell: it starts no line of its own.
function endsItsBlock(lineBreak: Element, area: Element): boolean {
  let next = lineBreak.nextSibling;
  while (next && next.nodeType === Node.TEXT_NODE && (next.textContent ?? "").trim() === "")
    next = next.nextSibling;
  const parent = lineBreak.parentElement;
  return next === null && (parent === area || (parent !== null && givesLines(parent)));
}

function collect(node: Node, area: Element, pieces: Piece[]): void {
  if (node.nodeType === Node.TEXT_NODE) {
    pieces.push({ text: node.textContent ?? "" });
    return;
  }
  if (!(node instanceof Element) || HIDDEN.has(node.localName)) return;
  if (node.localName === "br") {
    if (!endsItsBlock(node, area)) pieces.push({ forced: "\n" });
    return;
  }
  const lineBreaks =
    node.localName === "p"
      ? PARAGRAPH_LINE_BREAKS
      : BLOCKS.has(node.localName)
        ? BLOCK_LINE_BREAKS
        : 0;
  if (lineBreaks) pieces.push({ lineBreaks });
  for (const child of Array.from(node.childNodes)) collect(child, area, pieces);
  if (lineBreaks) pieces.push({ lineBreaks });
  if (CELLS.has(node.localName) && node.nextElementSibling) pieces.push({ forced: "\t" });
}

export function renderedText(area: Element): string {
  const pieces: Piece[] = [];
  for (const child of Array.from(area.childNodes)) collect(child, area, pieces);
  let out = "";
  let inline = "";
  let pendingBreaks = 0;
  const flushInline = () => {
    const collapsed = inline.replace(/[ \t\n\r\f]+/g, " ");
    inline = "";
    if (collapsed === "" || (collapsed === " " && (out === "" || pendingBreaks > 0))) return;
    if (out !== "" && pendingBreaks > 0) out += "\n".repeat(pendingBreaks);
    pendingBreaks = 0;
    out += collapsed;
  };
  for (const piece of pieces) {
    if ("text" in piece) {
      inline += piece.text;
    } else if ("forced" in piece) {
      flushInline();
      if (out !== "" && pendingBreaks > 0) out += "\n".repeat(pendingBreaks);
      pendingBreaks = 0;
      out += piece.forced;
    } else {
      flushInline();
      pendingBreaks = Math.max(pendingBreaks, piece.lineBreaks);
    }
  }
  flushInline();
  // Spaces beside a line break or a cell's tab come from the markup's layout, not from the text.
  return out.replace(/ *([\n\t]) */g, "$1").replace(/^[ \n]+|[ \n]+$/g, "");
}
