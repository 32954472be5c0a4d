#pragma once
// The case of user text, for letters of every script: comparing without regard to case, and
// capitals where a name or title starts.
#include <string>
#include <string_view>

namespace vellora::text {

// The UTF-8 text with every letter in its lower-case form ("ÉLODIE" gives "élodie"); bytes that
// are not UTF-8 are kept as they are.
std::string lower_case(std::string_view text);

// One code point in lower case, or in upper case ("é" gives "É").
char32_t lower_code_point(char32_t value);
char32_t upper_code_point(char32_t value);
// Whether a code point is a letter (or a letter or digit) of any script.
bool is_letter(char32_t value);
bool is_letter_or_digit(char32_t value);

}  // namespace vellora::text
