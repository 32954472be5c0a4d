#pragma once
// User text placed into CSS (a colour, a file path), in the packet stylesheet or in a style
// attribute: it stays one value, whatever it holds.
#include <string>
#include <string_view>

namespace vellora::generators {

// The value with every character that could end it, or open something after it, written as a
// CSS escape (backslash, hexadecimal code, space): ";", "{", "}", both quotes, the backslash, line
// breaks, "<" (which could end the style element) and "*" (which could open a comment). Such an
// escape reads as a plain character of the value, also inside a quoted string. Ordinary colours
// ("#0f2d55", "rgb(1 2 3 / 50%)", "teal") and paths pass unchanged.
std::string css_escape(std::string_view value);

}  // namespace vellora::generators
