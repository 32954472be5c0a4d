#pragma once
// A rich-text table sizes its columns by its words: a long word is marked as breakable anywhere
// (so that no table grows wider than the sheet), which would also let a column shrink below an
// ordinary word such as "Wednesday". A script run in the laid-out page before it is printed keeps
// every long word of a table whole while the table fits its box, and lets break, widest first,
// only the fewest words without which it does not.
#include <string_view>

namespace vellora::generators {

// The class the script gives a table whose long words are kept whole (see the packet stylesheet).
inline constexpr std::string_view kWholeWordsTableClass = "whole-words";
// The class of a long word in such a table that may break inside its box after all.
inline constexpr std::string_view kBreakableWordClass = "breakable-word";

// The script's expression. The page is laid out at the width of its printed line
// (`--printed-line-width` on the root); a page without it is left as it is. Its value is the
// number of words let break.
std::string_view table_whole_words_script();

}  // namespace vellora::generators
