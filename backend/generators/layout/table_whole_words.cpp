#include "generators/layout/table_whole_words.h"

#include <string>

#include "generators/document/hyphenation.h"
#include "generators/layout/script_template.h"

namespace vellora::generators {
namespace {

// Releasing more words never widens a table, so the fewest that let it fit are found by halving.
// Half a pixel is the rounding of a table's width against its box. The page is laid out at the
// printed line's width already.
constexpr std::string_view kScriptTemplate = R"js(
(() => {
  const tables = document.querySelectorAll(".rich-text table");
  if (tables.length === 0) return 0;
  if (!getComputedStyle(document.documentElement).getPropertyValue("--printed-line-width").trim())
    return 0;
  const contentWidth = (element) => {
    const style = getComputedStyle(element);
    return element.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
  };
  const fits = (table) =>
      table.getBoundingClientRect().width <= contentWidth(table.parentElement) + 0.5;
  let released = 0;
  // Every table's words held whole first, so that the tables are laid out once before the reads.
  for (const table of tables) table.classList.add("@TABLE@");
  for (const table of tables) {
    if (!table.parentElement || fits(table)) continue;
    const words = Array.from(table.querySelectorAll(".@WORD@"))
        .map((word) => ({word, width: word.getBoundingClientRect().width}))
        .sort((a, b) => b.width - a.width)
        .map((each) => each.word);
    if (words.length === 0) continue;
    const release = (count) => words.forEach(
        (word, index) => word.classList.toggle("@BREAKABLE@", index < count));
    let low = 1, high = words.length;
    while (low < high) {
      const middle = Math.floor((low + high) / 2);
      release(middle);
      if (fits(table)) {
        high = middle;
      } else {
        low = middle + 1;
      }
    }
    release(low);
    released += low;
  }
  return released;
})())js";

std::string filled_script() {
  return filled_script_template(kScriptTemplate, {{"@TABLE@", kWholeWordsTableClass},
                                                  {"@WORD@", kLongWordClass},
                                                  {"@BREAKABLE@", kBreakableWordClass}});
}

}  // namespace

std::string_view table_whole_words_script() {
  static const std::string script = filled_script();
  return script;
}

}  // namespace vellora::generators
