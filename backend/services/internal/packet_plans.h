#pragma once
// Private to the services layer: the packet plans that a project's answer lists, read against
// the one copy of the application settings that the whole answer reads.
#include <vector>

#include "models/loaded_project.h"
#include "schemas/project_records.h"
#include "schemas/settings_records.h"

namespace vellora::services::internal {

// The live versions by creation time, ties in load order.
std::vector<schemas::PacketVersionResponse> packet_version_responses(
    const models::LoadedProject& project);
// Each version's page plan in the same order, with every custom text page of the project (the
// pages of type "custom_text" over all versions in creation order, first of each id) that it
// lacks appended, disabled, and its pages numbered afresh in position order.
std::vector<schemas::PacketVersionConfig> packet_builder_configs(
    const schemas::AppSettings& app, const models::LoadedProject& project);

}  // namespace vellora::services::internal
