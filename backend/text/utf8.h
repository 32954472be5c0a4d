#pragma once
// UTF-8 text measured and cut in characters (Unicode code points), as every text limit counts.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vellora::text {

// The number of code points in `text`, or nothing when its bytes are not valid UTF-8.
std::optional<std::size_t> count_code_points(std::string_view text);

// The first `limit` code points of valid UTF-8 `text`.
std::string truncate_code_points(std::string_view text, std::size_t limit);

struct CodePoint {
  char32_t value;
  std::size_t length;  // in bytes
};

// The code point that starts at byte `pos`, or nothing when the bytes there are not UTF-8
// (overlong forms, surrogates and values past U+10FFFF included).
std::optional<CodePoint> decode_code_point(std::string_view text, std::size_t pos);

// Appends the UTF-8 bytes of one code point.
void append_code_point(char32_t value, std::string& out);

// The code points of `text`; a byte that starts no UTF-8 sequence stands for itself.
std::u32string code_points_of(std::string_view text);
std::string utf8_of(std::u32string_view code_points);

}  // namespace vellora::text
