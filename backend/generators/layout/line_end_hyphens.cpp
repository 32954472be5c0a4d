#include "generators/layout/line_end_hyphens.h"

#include <string>

#include "generators/document/hyphenation.h"
#include "generators/layout/script_template.h"

namespace vellora::generators {
namespace {

// Where the line breaks at a break opportunity of a long word, a hyphen is shown: an empty span
// of the class whose generated content is the hyphen, put before the opportunity. A hyphen too
// wide for what is left of its line is taken away with its opportunity, so that the line breaks
// at an earlier one; every hyphen ends its line. Positions are read at the printed line's width,
// at which the page is laid out already. A word that lies on one line breaks at none of its
// opportunities, and is passed over after two reads rather than two for each opportunity.
// Before that, a word breaks first where it was typed to (at its hyphens, slashes and dashes):
// every piece between those that fits its box whole loses its break opportunities, so only a
// piece wider than the box is hyphenated. Pieces are measured once each, then changed together.
constexpr std::string_view kLineEndHyphensScriptTemplate = R"js(
(() => {
  if (!getComputedStyle(document.documentElement).getPropertyValue("@WIDTH@").trim()) return 0;
  const typedBreak = /[-/\u2013\u2014]/;
  // The break opportunity after a typed slash is the typed break's own: it shows no hyphen.
  const afterTypedBreak = (wbr) => {
    const before = wbr.previousSibling;
    return before && before.nodeType === Node.TEXT_NODE && typedBreak.test(before.data.slice(-1));
  };
  const measure = document.createRange();
  const widthOf = (parts) => {
    let width = 0;
    for (const [node, start, end] of parts) {
      measure.setStart(node, start);
      measure.setEnd(node, end);
      for (const rect of measure.getClientRects()) width += rect.width;
    }
    return width;
  };
  // The box a word is laid out in: its nearest ancestor that is not an inline of text.
  const boxOf = (word) => {
    let box = word.parentElement;
    while (box && ["inline", "contents"].includes(getComputedStyle(box).display))
      box = box.parentElement;
    return box;
  };
  const roomIn = (box) => {
    const style = getComputedStyle(box);
    return box.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
  };
  const fitting = [];
  for (const word of document.querySelectorAll(".@CLASS@")) {
    const box = boxOf(word);
    if (!box || !word.querySelector("wbr") ||
        getComputedStyle(word).writingMode !== "horizontal-tb") continue;
    // Half a pixel is the rounding of a piece's width against its box.
    const room = roomIn(box) + 0.5;
    let parts = [], opportunities = [];
    const close = () => {
      if (opportunities.length > 0 && widthOf(parts) <= room) fitting.push(...opportunities);
      parts = [];
      opportunities = [];
    };
    for (const node of word.childNodes) {
      if (node.nodeType === Node.TEXT_NODE) {
        let start = 0;
        for (let at = 0; at < node.data.length; ++at) {
          if (!typedBreak.test(node.data[at])) continue;
          parts.push([node, start, at + 1]);
          close();
          start = at + 1;
        }
        if (start < node.data.length) parts.push([node, start, node.data.length]);
      } else if (node.nodeName === "WBR" && !afterTypedBreak(node)) {
        opportunities.push(node);
      }
    }
    close();
  }
  for (const wbr of fitting) wbr.remove();
  const rectOf = (node, atEnd) => {
    const range = document.createRange();
    const offset = atEnd ? node.data.length - 1 : 0;
    range.setStart(node, offset);
    range.setEnd(node, offset + 1);
    return range.getBoundingClientRect();
  };
  // Lines of tight type overlap in their glyph boxes: a box is on a lower line when its top is
  // below the middle of the other.
  const below = (lower, upper) => lower.top > upper.top + upper.height / 2;
  // True when the text after `wbr` starts a line below the text before it.
  const breaksAt = (wbr) => {
    const before = wbr.previousSibling, after = wbr.nextSibling;
    if (!before || !after || before.nodeType !== Node.TEXT_NODE ||
        after.nodeType !== Node.TEXT_NODE || !before.data || !after.data) return false;
    return below(rectOf(after, false), rectOf(before, true));
  };
  // A word (an inline block) whose last letter is on its first letter's line holds no break.
  const isText = (node) => node && node.nodeType === Node.TEXT_NODE && node.data;
  const onOneLine = (word) => isText(word.firstChild) && isText(word.lastChild) &&
      !below(rectOf(word.lastChild, true), rectOf(word.firstChild, false));
  let shown = 0;
  for (const word of document.querySelectorAll(".@CLASS@")) {
    if (onOneLine(word)) continue;
    const tried = new Set();
    for (let pass = 0; pass < 2 * word.children.length + 1; ++pass) {
      const wbr = Array.from(word.querySelectorAll("wbr"))
          .find((each) => !tried.has(each) && !afterTypedBreak(each) && breaksAt(each));
      if (!wbr) break;
      tried.add(wbr);
      const hyphen = document.createElement("span");
      hyphen.className = "@HYPHEN@";
      wbr.before(hyphen);
      const before = hyphen.previousSibling;
      const mark = hyphen.getBoundingClientRect();
      const kept = below(rectOf(wbr.nextSibling, false), mark) &&
          !below(mark, rectOf(before, true));
      // A hyphen that does not fit goes, and so does this break opportunity: the line then
      // breaks at an earlier one, which the next pass marks.
      if (kept) {
        ++shown;
      } else {
        hyphen.remove();
        wbr.remove();
      }
    }
  }
  return shown;
})())js";

std::string line_end_hyphens() {
  return filled_script_template(kLineEndHyphensScriptTemplate, {{"@WIDTH@", "--printed-line-width"},
                                                                {"@CLASS@", kLongWordClass},
                                                                {"@HYPHEN@", kLineEndHyphenClass}});
}

}  // namespace

std::string_view line_end_hyphens_script() {
  static const std::string script = line_end_hyphens();
  return script;
}

}  // namespace vellora::generators
