#pragma once
// Escaping of text written into HTML, in element content and attribute values alike.
#include <string>
#include <string_view>

namespace vellora::text {

// "&", "<", ">" and '"' become entities; the apostrophe becomes "&#x27;".
std::string html_escape(std::string_view text);

// `html` (already escaped) with every line feed as a <br> element.
std::string html_line_breaks(std::string_view html);

}  // namespace vellora::text
