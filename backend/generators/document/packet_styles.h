#pragma once
// The packet stylesheet: a fixed template whose placeholders are filled with the palette's
// colours, the colour customization, the brand fonts and the export options.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "schemas/project_records.h"

namespace vellora::generators {

struct PacketStyleOptions {
  std::string theme_id;
  std::optional<schemas::ThemeCustomization> customization{};
  std::string body_font_name{};
  std::string heading_font_name{};
  bool three_hole_punch = false;
  std::string three_hole_punch_mode = "one_sided";
  bool show_page_numbers = true;
};

std::string _packet_styles(const PacketStyleOptions& options);

// The placeholder names (written "@@NAME@@" in the template) with the values that
// _packet_styles puts in their place.
std::vector<std::pair<std::string, std::string>> _packet_style_values(
    const PacketStyleOptions& options);

// The CSS family list of a font name; any other name gets the Open Sans list.
std::string _font_stack(std::string_view font_name);

// The unfilled template text (for tests: every placeholder must be filled by _packet_styles).
std::string_view packet_stylesheet_template();

}  // namespace vellora::generators
