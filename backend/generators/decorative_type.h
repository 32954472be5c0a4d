#pragma once
// Giant decorative type (signal_atlas's year mark on every interior page, its initials on the
// cover) is decoration, not text: the PDF's words and their reading order leave it out. A script
// run in the laid-out page before it is printed draws each such text once on a canvas and puts
// that picture where the text was. One picture serves every copy of the same text in the same
// type, so the PDF holds it once, where a filter had the printer draw and store a picture for
// each sheet.
#include <string_view>

namespace vellora::generators {

// The boxes whose text is decorative: elements, or the generated ::before boxes of elements.
inline constexpr std::string_view kDecorativeTypeSelectors[] = {
    ".signal-page-mark", ".template-signal-atlas .cover-content::before"};

// The script's expression. Its value is the number of texts turned into pictures.
std::string_view decorative_type_script();

}  // namespace vellora::generators
