#pragma once
// Comparing user text without regard to case, for letters of every script.
#include <string>
#include <string_view>

namespace vellora::text {

// The UTF-8 text with every letter in its lower-case form ("ÉLODIE" gives "élodie"); bytes that
// are not UTF-8 are kept as they are.
std::string lower_case(std::string_view text);

}  // namespace vellora::text
