#pragma once
// The one HTML document from which one packet version's PDF is rendered.
#include <filesystem>
#include <optional>
#include <string>

#include "schemas/project_records.h"
#include "schemas/settings_records.h"

namespace vellora::generators {

struct PacketBuildRequest {
  const schemas::ProjectDetail& detail;
  std::string theme_id;            // already resolved
  std::string packet_template_id;  // one of the nine base template ids
  std::string packet_version_name;
  const schemas::PacketVersionConfig& packet_config;  // merged with the default pages
  std::optional<schemas::ThemeCustomization> customization{};
  bool three_hole_punch = false;
  std::string three_hole_punch_mode = "one_sided";
  bool show_page_numbers = true;
  // The folder that the brand kit's logo paths start from. Each logo is read from it once, without
  // following a link, and carried in the document itself; one that names no picture there is
  // left out (the cover then shows its icon), so a missing file never prints as a broken image.
  std::filesystem::path base_folder{};
};

// `settings` are the application settings as stored, read afresh for every packet.
std::string _build_packet_html(const schemas::AppSettings& settings,
                               const PacketBuildRequest& request);

}  // namespace vellora::generators
