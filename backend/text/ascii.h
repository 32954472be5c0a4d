#pragma once
// Protocol words (header names, media types, methods) compared without regard to ASCII case.
#include <string>
#include <string_view>

namespace vellora::text {

std::string ascii_lower(std::string_view text);

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b);

}  // namespace vellora::text
