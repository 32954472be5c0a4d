#pragma once
// The text transformation that turns an icon file's SVG into a self-contained image of one colour.
#include <string>
#include <string_view>

namespace vellora::generators {

// The SVG text without declarations, scripts, fixed sizes and its own colours, with the colour set
// on the root element and a style element that paints every shape in it. With
// `keep_cls1_unfilled`, shapes of class "cls-1" stay unfilled (the holes of service and cover
// icons); otherwise every shape is filled (page icons). The result is trimmed.
std::string clean_svg_icon(std::string_view svg, std::string_view color, bool keep_cls1_unfilled);

}  // namespace vellora::generators
