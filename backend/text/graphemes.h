#pragma once
// User-perceived characters (extended grapheme clusters): an emoji with its skin tone and joined
// parts, a letter with its accents, a flag.
#include <cstddef>
#include <string_view>

namespace vellora::text {

// The length in bytes of the user-perceived character that begins UTF-8 `text`; 0 for empty
// text. Bytes that are not UTF-8 count one character each.
std::size_t first_grapheme_length(std::string_view text);

}  // namespace vellora::text
