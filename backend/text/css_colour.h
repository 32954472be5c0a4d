#pragma once
// Whether a text is a CSS colour and nothing else, so that what is put into a stylesheet as a
// colour can only ever be one: no url(), no other function, no second value.
#include <string_view>

namespace vellora::text {

// A hex colour (#rgb, #rgba, #rrggbb, #rrggbbaa), rgb()/rgba()/hsl()/hsla() holding only numbers
// (with %, a hue unit or "none", separated by commas, spaces or a "/"), or a colour keyword, in any
// ASCII case and with white space around it.
bool is_css_colour(std::string_view text);

}  // namespace vellora::text
