import { describe, expect, it } from "vitest";
import { htmlToListText } from "./htmlToListText";

describe("htmlToListText", () => {
  it.each([
    [
      "a list whose first item holds a nested list",
      "<ul><li>Reads <b>aloud</b><ul><li>with   support</li></ul></li><li>Writes</li></ul>",
      "\u2022 Reads aloud\n  \u2022 with support\n\u2022 Writes",
    ],
    ["two paragraphs", "<p>First  line</p>\n<p>Second</p>", "First line\nSecond"],
    ["text without blocks or items", "<span>Just\r\ntext</span> here", "Just\ntext here"],
    [
      "a list inside a paragraph-level div",
      "<div>Accommodations<ol><li>Extra time</li></ol></div>",
      "Accommodations\n\u2022 Extra time",
    ],
    ["an empty item is skipped", "<ul><li> </li><li>Kept</li></ul>", "\u2022 Kept"],
    ["office comments add no text", "<p><!--[if !supportLists]-->Item<!--[endif]--></p>", "Item"],
    ["a nested block gives its own line once", "<div>Outer<p>Inner</p></div>", "Outer\nInner"],
    ["a line break inside an item", "<ul><li>One<br>Two</li></ul>", "\u2022 One Two"],
  ])("%s", (_case, html, expected) => {
    expect(htmlToListText(html)).toBe(expected);
  });
});
