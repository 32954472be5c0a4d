#pragma once
// Text for boxes too narrow for some long words (cover names, chips, meta values, service-area
// cards): a word moves whole to the next line when it fits there; a word wider than its box
// breaks first where it was typed to (its hyphens, dashes and slashes), and only a piece between
// those wider than the whole box breaks, at an English hyphenation point, with a hyphen shown
// there. The points are
// `<wbr>` break opportunities, which leave no character in the printed text (a soft hyphen would
// split the word for search and copying). They come from the system's hyphenation dictionary;
// without it a long word breaks anywhere, as the stylesheet's last resort.
#include <string>
#include <string_view>

namespace vellora::generators {

// The class of the element that holds one long word (see the packet stylesheet).
inline constexpr std::string_view kLongWordClass = "long-word";
// The class of the empty element that shows a hyphen where a long word breaks.
inline constexpr std::string_view kLineEndHyphenClass = "line-end-hyphen";
// The class of the element that holds a date, a time, a time range or a month with its year
// (see whole_phrases.h), which never breaks between its parts.
inline constexpr std::string_view kDateClass = "date-text";

// `text` escaped for HTML, each token (run without white space) that holds an English word long
// enough to be at risk of not fitting its box, or that is long on its own, in a span of class
// kLongWordClass, with break opportunities at the word's hyphenation points, and each date, time
// or month with its year in a span of class kDateClass.
std::string html_with_hyphenation(std::string_view text);

// The same for text that is already escaped for HTML (its character references pass through);
// tokens long on their own (URLs, codes) are marked too.
std::string hyphenated_html(std::string_view escaped);

// `text` escaped for HTML with each date, time or month with its year in a span of class
// kDateClass and nothing else marked:
// for running text, where every word has a whole line to itself.
std::string html_with_whole_dates(std::string_view text);
// The same, then every line feed a <br> element.
std::string html_with_whole_dates_and_line_breaks(std::string_view text);

}  // namespace vellora::generators
