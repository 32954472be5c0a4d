import { describe, expect, it } from "vitest";
import { isConvertiblePaste, pastedTextToHtml } from "./pastedText";
import { paragraphsFromText } from "./textMarkup";

describe("pastedTextToHtml", () => {
  it.each([
    [
      "a heading with a colon, then a bullet and a nested bullet",
      "Accommodations:\n• Extended time\n◦ On tests",
      "<p>Accommodations:</p><ul><li>Extended time<ul><li>On tests</li></ul></li></ul>",
    ],
    [
      "numbered lines, a page number dropped, a wrapped line joining the open item",
      "1. Reading\n2) Writing\n12\nplain words",
      "<ol><li>Reading</li><li>Writing plain words</li></ol>",
    ],
    [
      "dashes take their level from the indentation, a tab counting four spaces, at most four levels",
      "- a\n  - b\n\t- c\n            - d",
      "<ul><li>a<ul><li>b<ul><li>c<ul><li>d</li></ul></li></ul></li></ul></li></ul>",
    ],
    [
      "a deeper glyph first opens the lists above it",
      "■ deep\n• top",
      "<ul><ul><ul><li>deep</li></ul></ul><li>top</li></ul>",
    ],
    [
      "back to an outer level closes the inner list and the outer item",
      "• a\n○ b\n▪ c\n● d",
      "<ul><li>a<ul><li>b<ul><li>c</li></ul></li></ul></li><li>d</li></ul>",
    ],
    [
      "the other kind at a level closes that list and opens one of its own kind",
      "1. a\n• b\n• c\n  1) d\n  ◦ e",
      "<ol><li>a</li></ol><ul><li>b</li><li>c<ol><li>d</li></ol><ul><li>e</li></ul></li></ul>",
    ],
    [
      "a capitalised line before a list is a heading; a lower-case one joins the open item",
      "Testing\n• a\nmore about a\n• b",
      "<p>Testing</p><ul><li>a more about a</li><li>b</li></ul>",
    ],
    [
      "a heading closes the open lists",
      "• a\nMath:\n• b",
      "<ul><li>a</li></ul><p>Math:</p><ul><li>b</li></ul>",
    ],
    [
      "a page number between a heading and its list does not hide the list",
      "Reading\n\n 7 \n• a",
      "<p>Reading</p><ul><li>a</li></ul>",
    ],
    [
      "CR LF and CR end lines; four digits are not a page number; plain lines are paragraphs",
      "Intro\r\n1234\r\n123\rEnd",
      "<p>Intro</p><p>1234</p><p>End</p>",
    ],
    [
      "texts are trimmed and escaped",
      '  • a < b & "c"  \n   x > y  ',
      "<ul><li>a &lt; b &amp; &quot;c&quot; x &gt; y</li></ul>",
    ],
    [
      "a glyph or digits without a following space do not make an item",
      "•x\n1.5 hours\n- ",
      "<p>•x</p><p>1.5 hours</p><p>-</p>",
    ],
    [
      "a word processor's marks: a middle dot, then o and § before a tab, give levels 1 to 3",
      "·\tTime\r\no\tTests\r\n§\tQuizzes\r\n· Seating",
      "<ul><li>Time<ul><li>Tests<ul><li>Quizzes</li></ul></li></ul></li><li>Seating</li></ul>",
    ],
    [
      "o and § without a tab are words, not marks",
      "o clock\n§ 504 plan",
      "<p>o clock</p><p>§ 504 plan</p>",
    ],
    ["a single bulleted line", "• only", "<ul><li>only</li></ul>"],
    ["only page numbers and blank lines give nothing", "1\n\n22\n333", ""],
  ])("%s", (_name, text, html) => {
    expect(pastedTextToHtml(text)).toBe(html);
  });
});

describe("isConvertiblePaste", () => {
  it.each([
    ["", false],
    ["one line", false],
    ["- a dash line alone", false],
    ["two\nlines", true],
    ["two\rlines", true],
    ["▪ a bullet glyph", true],
    ["a glyph ◦ inside", true],
  ])("%j gives %s", (text, converted) => {
    expect(isConvertiblePaste(text)).toBe(converted);
  });
});

describe("paragraphsFromText", () => {
  it.each([
    [
      "two lines, a blank line, a third",
      "Line one\nLine two\n\nLine three",
      "<p>Line one<br>Line two</p><p>Line three</p>",
    ],
    ["runs of blank lines and CR LF", "a\r\n\r\n\r\nb\r\nc", "<p>a</p><p>b<br>c</p>"],
    ["escaping", 'Tom & "Jerry" <3>', "<p>Tom &amp; &quot;Jerry&quot; &lt;3&gt;</p>"],
  ])("%s", (_name, text, html) => {
    expect(paragraphsFromText(text)).toBe(html);
  });
});
