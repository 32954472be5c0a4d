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

}  // namespace vellora::text
