/*
 * Answers the icon and colour questions with fixed values whatever the name, theme or
 * customisation: the class "blue", the colour #2563EB, the icon key "other", the symbol "R", and
 * an empty string from the cover, page, background and SVG helpers. A service area's colour key is
 * its name unchanged.
 */
#include "generators/packet_icons.h"

// Placeholder until the icon module lands.
namespace vellora::generators {

std::string _domain_class(std::string_view) {
  return "blue";
}
std::string _service_area_color_key(std::string_view name) {
  return std::string(name);
}
std::string _service_area_icon_color(std::string_view,
                                     const std::optional<schemas::ThemeCustomization>&,
                                     std::string_view) {
  return "#2563EB";
}
std::string _service_area_icon_style(std::string_view name,
                                     const std::optional<schemas::ThemeCustomization>& c,
                                     std::string_view theme_id) {
  // Built on _service_area_icon_color so that the style and the colour always agree: here
  // "background-color: #2563EB;".
  return "background-color: " + _service_area_icon_color(name, c, theme_id) + ";";
}
std::string _service_icon_key(std::string_view) {
  return "other";
}
std::string _service_symbol(std::string_view) {
  return "R";
}
std::string _cover_icon_markup() {
  return "";
}
std::string _service_icon_img(std::string_view name, std::string_view, std::string_view) {
  // A service's icon is its symbol as plain text, not an img element.
  return _service_symbol(name);
}
std::string _service_icon_background(std::string_view, std::string_view) {
  return "";
}
std::string _page_icon_img(std::string_view, std::string_view) {
  return "";
}
std::string _svg_icon_source(const std::filesystem::path&, std::string_view, bool) {
  return "";
}
std::string _svg_icon_img(const std::filesystem::path&, std::string_view, std::string_view, bool) {
  return "";
}
std::string _svg_icon_data_uri(const std::filesystem::path&, std::string_view, bool) {
  return "";
}

}  // namespace vellora::generators
