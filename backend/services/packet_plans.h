#pragma once
// The packet plans: each packet version's pages and asset placements as its stored settings hold
// them, merged with the default pages of its audience from the application settings, and the
// settings that a new version starts with. Nothing here writes to the database.
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "models/loaded_project.h"
#include "schemas/project_records.h"
#include "services/project_read_context.h"

namespace vellora::services {

// The version's own page plan, merged with the default pages of its audience.
schemas::PacketVersionConfig _packet_config(const ProjectReadContext& context,
                                            const models::PacketVersion& version);
// The stored settings of a new version: the audience's default pages, no asset placements.
nlohmann::json _new_packet_version_settings(const ProjectReadContext& context,
                                            std::string_view audience = {});
// The same with the project's custom text pages (see the builder configs) appended, disabled.
nlohmann::json _packet_settings_with_project_custom_pages(const ProjectReadContext& context,
                                                          const models::LoadedProject& project,
                                                          std::string_view audience = {});

}  // namespace vellora::services
