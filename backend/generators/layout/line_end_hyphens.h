#pragma once
// The before-print step that shows a hyphen where a line breaks inside a long word marked by the
// document (see generators/document/hyphenation.h).
#include <string_view>

namespace vellora::generators {

// A script run in the laid-out page before it is printed: each piece of a long word that fits
// its box whole loses its break opportunities, then where a line breaks inside a long word, at
// one of its break opportunities, a hyphen is shown at the line's end (generated content of an
// element of class kLineEndHyphenClass, so the break is marked as a reader expects). The page is
// laid out at the width its stylesheet gives as its printed line (`--printed-line-width` on the
// root); a page without it is left as it is. Its value is the number of hyphens shown.
std::string_view line_end_hyphens_script();

}  // namespace vellora::generators
