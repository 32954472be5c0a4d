import { readdirSync, readFileSync } from "node:fs";
import { dirname, join, relative } from "node:path";
import { fileURLToPath } from "node:url";
import ts from "typescript";
import { describe, expect, it } from "vitest";

// Two ways the desktop window's web view (WebKitGTK) loses what a sighted teacher reads, written
// where they would come back: its accessibility tree reads a list whose markers are hidden (the
// base styles hide them all) as a plain group, and leaves out the text of a bare inline element
// laid out as a flex or grid item of a plain element. A list says role="list"; a text of its own
// stands in a paragraph, a list item or an element with a role.

const SOURCE_ROOT = dirname(fileURLToPath(import.meta.url));
const LISTS = new Set(["ul", "ol"]);
const SHOWN_MARKERS = /\blist-(?:disc|decimal)\b/;
const INLINE_TEXT = new Set(["span", "strong", "em", "b", "i", "small", "code"]);
const PLAIN_CONTAINERS = new Set(["div", "span"]);
const NAMED_BY_CONTENT = new Set(["button", "a", "label", "summary", "h1", "h2", "h3", "h4"]);
// The page's own components that draw a button around their content.
const CONTROL_COMPONENTS = new Set(["Button", "ChoiceButton"]);
const FLEX_OR_GRID = /(?:^|[\s:"'`])(?:inline-)?(?:flex|grid)(?=$|[\s"'`])/;

type Element = ts.JsxElement | ts.JsxSelfClosingElement;

function sourceFiles(folder: string): string[] {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) return sourceFiles(path);
    return entry.name.endsWith(".tsx") && !entry.name.includes(".test.") ? [path] : [];
  });
}

function opening(element: Element): ts.JsxOpeningLikeElement {
  return ts.isJsxElement(element) ? element.openingElement : element;
}

function tagName(element: Element): string {
  return opening(element).tagName.getText();
}

// The tag of an element written in lower case (a page element, not a component), else "".
function pageTag(element: Element): string {
  const tag = tagName(element);
  return /^[a-z]/.test(tag) ? tag : "";
}

function attribute(element: Element, name: string): string | null {
  const found = opening(element).attributes.properties.find(
    (property) => ts.isJsxAttribute(property) && property.name.getText() === name,
  );
  return found ? found.getText() : null;
}

function hasOwnText(element: Element): boolean {
  return (
    ts.isJsxElement(element) &&
    element.children.some(
      (child) =>
        (ts.isJsxText(child) && child.getText().trim() !== "") ||
        (ts.isJsxExpression(child) && child.expression !== undefined),
    )
  );
}

function unmarkedList(element: Element): boolean {
  if (!LISTS.has(pageTag(element))) return false;
  if (SHOWN_MARKERS.test(attribute(element, "className") ?? "")) return false;
  return attribute(element, "role") !== 'role="list"';
}

// `around` holds the page elements and controls around it, the nearest last.
function droppedText(element: Element, around: readonly Element[]): boolean {
  const parent = around[around.length - 1];
  if (!parent || !INLINE_TEXT.has(pageTag(element)) || !hasOwnText(element)) return false;
  if (attribute(element, "role") !== null || attribute(element, "aria-hidden") !== null) {
    return false;
  }
  // Inside a control or a heading the text is the name that it is read by.
  const named = (outer: Element) =>
    NAMED_BY_CONTENT.has(pageTag(outer)) || CONTROL_COMPONENTS.has(tagName(outer));
  if (around.some(named)) return false;
  return (
    PLAIN_CONTAINERS.has(pageTag(parent)) &&
    attribute(parent, "role") === null &&
    FLEX_OR_GRID.test(attribute(parent, "className") ?? "")
  );
}

// Where a source's markup breaks either rule, as "path:line: rule".
function faults(path: string, source: string): string[] {
  const file = ts.createSourceFile(path, source, ts.ScriptTarget.Latest, true, ts.ScriptKind.TSX);
  const found: string[] = [];
  const visit = (node: ts.Node, around: readonly Element[]) => {
    let inside = around;
    if (ts.isJsxElement(node) || ts.isJsxSelfClosingElement(node)) {
      const line = file.getLineAndCharacterOfPosition(node.getStart()).line + 1;
      const where = `${path}:${String(line)}`;
      if (unmarkedList(node)) found.push(`${where}: a list without its role`);
      if (droppedText(node, around)) found.push(`${where}: bare text as a flex or grid item`);
      if (pageTag(node) !== "" || CONTROL_COMPONENTS.has(tagName(node))) inside = [...around, node];
    }
    ts.forEachChild(node, (child) => {
      visit(child, inside);
    });
  };
  visit(file, []);
  return found;
}

describe("the page's markup for the desktop window's screen reader", () => {
  it("finds both faults and lets their sound forms be", () => {
    const source = `
      const a = <ul className="flex gap-2"><li>One</li></ul>;
      const b = <ul role="list"><li>One</li></ul>;
      const c = <ul className="list-disc pl-5"><li>One</li></ul>;
      const d = <div className="flex items-center"><span className="text-xs">{grade}</span></div>;
      const e = <div className="flex"><p>Draft ready</p><span aria-hidden="true">*</span></div>;
      const f = <Button><span className="flex"><span>{name}</span></span></Button>;
      const g = <div className="grid gap-2"><strong>Saved</strong></div>;
      const h = <div className="mt-2"><span>Inline</span></div>;
    `;
    expect(faults("fixture.tsx", source)).toEqual([
      "fixture.tsx:2: a list without its role",
      "fixture.tsx:5: bare text as a flex or grid item",
      "fixture.tsx:8: bare text as a flex or grid item",
    ]);
  });

  it("holds for every component of the page", () => {
    const found = sourceFiles(SOURCE_ROOT).flatMap((path) =>
      faults(relative(SOURCE_ROOT, path), readFileSync(path, "utf8")),
    );
    expect(found).toEqual([]);
  });
});
