import { describe, expect, it } from "vitest";
import { WORD_LIST_HTML, WORD_LIST_MARKUP } from "../test/wordListClipboard";
import { wordListMarkup } from "../forms/wordListMarkup";

// One list paragraph as the word processor writes it, with its drawn marker.
function listParagraph(
  level: number,
  marker: string,
  text: string,
  className = "MsoListParagraph",
) {
  return (
    `<p class=${className} style='text-indent:-.25in;mso-list:l0 level${String(level)} lfo1'>` +
    `<![if !supportLists]><span style='mso-list:Ignore'>${marker}<span>&nbsp;&nbsp;</span></span>` +
    `<![endif]>${text}<o:p></o:p></p>`
  );
}

describe("wordListMarkup", () => {
  it.each([
    ["the copied two-level list", WORD_LIST_HTML, WORD_LIST_MARKUP],
    [
      "numbered markers make a numbered list; a paragraph around it stays a paragraph",
      "<p class=MsoNormal>Supports:</p>" +
        listParagraph(1, "1.", "Reading") +
        listParagraph(2, "a.", "Aloud") +
        listParagraph(1, "2.", "Math") +
        "<p class=MsoNormal>Reviewed <b>yearly</b></p>",
      "<p>Supports:</p><ol><li>Reading<ol><li>Aloud</li></ol></li><li>Math</li></ol><p>Reviewed yearly</p>",
    ],
    [
      "a list paragraph without a level continues the item; levels past four stay at four",
      listParagraph(1, "·", "One") +
        "<p class=MsoListParagraphCxSpMiddle>more of one</p>" +
        listParagraph(9, "§", "Deep"),
      "<ul><li>One more of one<ul><ul><ul><li>Deep</li></ul></ul></ul></li></ul>",
    ],
    [
      "a marker drawn only for readers without lists, without an ignored span, is dropped too",
      "<p class=MsoListParagraph style='mso-list:l0 level1 lfo1'><![if !supportLists]>" +
        "<span style='font-family:Symbol'>·<span>&nbsp;</span></span><![endif]>Seating</p>",
      "<ul><li>Seating</li></ul>",
    ],
    [
      "texts are escaped; empty paragraphs give nothing",
      listParagraph(1, "·", "a &lt; b &amp; c") + "<p class=MsoNormal>&nbsp;</p>",
      "<ul><li>a &lt; b &amp; c</li></ul>",
    ],
  ])("%s", (_name, html, markup) => {
    expect(wordListMarkup(html)).toBe(markup);
  });

  it.each([
    ["no HTML flavour", ""],
    ["HTML without list paragraphs", "<p class=MsoNormal>Plain</p><ul><li>own list</li></ul>"],
  ])("leaves %s to the other paste rules", (_name, html) => {
    expect(wordListMarkup(html)).toBeNull();
  });
});
