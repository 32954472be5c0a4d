#pragma once
// Service-area colours, colour classes and icons, and the icon files of the resource folder
// turned into recoloured, self-contained SVG images (data: URIs) for the packet document.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "schemas/project_records.h"

namespace vellora::generators {

// "blue", "green" or "purple".
std::string _domain_class(std::string_view name);
// One of the seven colour keys, or the name unchanged.
std::string _service_area_color_key(std::string_view name);
std::string _service_area_icon_color(
    std::string_view name, const std::optional<schemas::ThemeCustomization>& customization,
    std::string_view theme_id = "");
// "background-color: " + colour + ";", the colour kept to one value (css_escape).
std::string _service_area_icon_style(
    std::string_view name, const std::optional<schemas::ThemeCustomization>& customization,
    std::string_view theme_id = "");
// One of the eight service icon keys.
std::string _service_icon_key(std::string_view name);
// "W", "S" or "R".
std::string _service_symbol(std::string_view name);

// The icons of the resource folder's assets (settings().paths.builtin_assets_dir()).
// The cover icon as an <img>, or empty when its file is missing.
std::string _cover_icon_markup();
// An <img> of the service icon, or the fallback letter (escaped).
std::string _service_icon_img(std::string_view name,
                              std::string_view class_list = "service-icon-img",
                              std::string_view color = "#0f2d55");
// "background-image: url(data:...);" or empty.
std::string _service_icon_background(std::string_view name, std::string_view color = "#ffffff");
// An <img> of a page icon, or empty.
std::string _page_icon_img(std::string_view page_icon_key, std::string_view color = "#ffffff");

// The cleaned and recoloured SVG text of a file (empty when it cannot be read).
std::string _svg_icon_source(const std::filesystem::path& file, std::string_view color,
                             bool keep_cls1_unfilled = true);
std::string _svg_icon_img(const std::filesystem::path& file, std::string_view class_list,
                          std::string_view color, bool keep_cls1_unfilled = true);
std::string _svg_icon_data_uri(const std::filesystem::path& file, std::string_view color,
                               bool keep_cls1_unfilled = true);

}  // namespace vellora::generators
