#pragma once
// Text for boxes too narrow for some long words (cover chips, meta values, service-area cards):
// a word moves whole to the next line when it fits there, and only a word wider than its whole
// box breaks, at an English hyphenation point with the hyphen printed, never anywhere. The
// points come from the system's hyphenation dictionary; without it long words stay unbroken
// until they meet the box's edge.
#include <string>
#include <string_view>

namespace vellora::generators {

// The class of the element that holds one long word (see the packet stylesheet).
inline constexpr std::string_view kLongWordClass = "long-word";

// `text` escaped for HTML, each English word long enough to be at risk of not fitting its box
// in a span of class kLongWordClass with soft hyphens at its hyphenation points.
std::string html_with_hyphenation(std::string_view text);

// A script run in the laid-out page before it is printed: the soft hyphens of every long word
// that fits its box on one line are removed, so that only words that really break carry them
// into the PDF's text (unbroken, they still split the word for search and copying). The page is
// laid out at the width its stylesheet gives as its printed line (`--printed-line-width` on the
// root). Its value is the number of words left whole.
std::string_view unbroken_word_hyphens_removal_script();

}  // namespace vellora::generators
