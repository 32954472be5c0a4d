const BULLET = "\u2022 ";
const INDENT_PER_LEVEL = "  ";
const HTML_NAMESPACE = "http://www.w3.org/1999/xhtml";

function isList(element: Element): boolean {
  return element.localName === "ul" || element.localName === "ol";
}

function isBlock(element: Element): boolean {
  return element.localName === "p" || element.localName === "div";
}

function isHtmlElement(element: Element): boolean {
  return element.namespaceURI === HTML_NAMESPACE;
}

// Nested blocks are left out of their outer block's text: they become lines of their own when
// the outer block's children are visited, so their text is not given twice.
function nodeText(node: Node, skipNestedBlocks: boolean): string {
  if (node.nodeType === Node.TEXT_NODE) return node.textContent ?? "";
  if (node.nodeType !== Node.ELEMENT_NODE) return ""; // comments carry office markup, not text
  const element = node as Element;
  if (!isHtmlElement(element)) return element.textContent;
  if (isList(element)) return "";
  if (element.localName === "br") return "\n";
  if (skipNestedBlocks && isBlock(element)) return "";
  return childrenText(element, skipNestedBlocks);
}

function childrenText(element: Element, skipNestedBlocks: boolean): string {
  let text = "";
  for (const child of Array.from(element.childNodes)) text += nodeText(child, skipNestedBlocks);
  return text;
}

function collapse(text: string): string {
  return text.replace(/\s+/g, " ").trim();
}

function visit(element: Element, depth: number, lines: string[]): void {
  const indent = INDENT_PER_LEVEL.repeat(depth);
  if (element.localName === "li") {
    const text = collapse(childrenText(element, false));
    if (text) lines.push(indent + BULLET + text);
    for (const child of Array.from(element.children)) {
      if (isList(child)) visit(child, depth + 1, lines);
    }
    return;
  }
  if (isBlock(element)) {
    const text = collapse(childrenText(element, true));
    if (text) lines.push(indent + text);
  }
  for (const child of Array.from(element.children)) visit(child, depth, lines);
}

export function normalizeLineBreaks(text: string): string {
  return text.replace(/\r\n?/g, "\n");
}

// Turns pasted HTML into plain lines, keeping list items as indented bullet lines.
export function htmlToListText(html: string): string {
  const body = new DOMParser().parseFromString(html, "text/html").body;
  const lines: string[] = [];
  for (const child of Array.from(body.children)) visit(child, 0, lines);
  const joined = lines.join("\n").trim();
  if (joined) return joined;
  return normalizeLineBreaks(body.textContent).trim();
}
