import DOMPurify from "dompurify";
import allowList from "../../../contract/sanitizerAllowList.json";

// The elements and attributes that the backend's rich-text sanitiser keeps; the editor reduces
// outside markup to them so that what the user sees is what the packet will show.
export const ALLOWED_TAGS: readonly string[] = allowList.tags;
export const CELL_TAGS: readonly string[] = allowList.cellTags;
export const CELL_ATTRIBUTES: readonly string[] = allowList.cellAttributes;
const CELL_ATTRIBUTE_VALUE = new RegExp(allowList.cellAttributeValuePattern);

const purifier = DOMPurify(window);

// Cell spans are kept only on cells and only as plain digits, as written (the purifier would
// trim the value first).
purifier.addHook("uponSanitizeAttribute", (node, data) => {
  const written = node.getAttribute(data.attrName) ?? "";
  if (!CELL_TAGS.includes(node.nodeName.toLowerCase()) || !CELL_ATTRIBUTE_VALUE.test(written))
    data.keepAttr = false;
});

const CONFIG = {
  ALLOWED_TAGS: [...ALLOWED_TAGS],
  ALLOWED_ATTR: [...CELL_ATTRIBUTES],
  ALLOW_DATA_ATTR: false,
  ALLOW_ARIA_ATTR: false,
  // The text of a dropped element stays as text, whatever the element.
  KEEP_CONTENT: true,
  FORBID_CONTENTS: [],
};

// Outside markup reduced to the allowed elements and attributes, the text of dropped elements kept.
export function reduceMarkup(html: string): string {
  return purifier.sanitize(html, CONFIG);
}

function isKeptAttribute(element: Element, attribute: Attr): boolean {
  return (
    CELL_TAGS.includes(element.localName) &&
    CELL_ATTRIBUTES.includes(attribute.name) &&
    CELL_ATTRIBUTE_VALUE.test(attribute.value)
  );
}

// Drops the attributes that the packet would not keep from the area's own elements, such as the
// inline styles that the web view writes when its commands move text into a list. Only
// attributes go, so the caret and the selection stay where they are.
export function dropUnkeptAttributes(root: Element): void {
  for (const element of Array.from(root.querySelectorAll("*"))) {
    for (const attribute of Array.from(element.attributes)) {
      if (!isKeptAttribute(element, attribute)) element.removeAttribute(attribute.name);
    }
  }
}
