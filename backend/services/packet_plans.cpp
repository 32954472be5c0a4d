/*
 * Builds each packet version's page plan from the JSON settings stored on that version, fills each
 * missing field of a page or asset placement with a default, and merges the pages with the default
 * pages of the version's audience from the application settings. Walks over a project's versions
 * always go through versions_by_creation, so they follow creation order. The custom text pages
 * found across all versions are collected once and appended, disabled, to every version's plan and
 * to the settings of a new version. Only values and JSON are built; nothing is stored.
 */
#include "services/packet_plans.h"

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>

#include "service_rules/catalogue.h"
#include "services/app_settings.h"
#include "services/internal/packet_plans.h"
#include "services/internal/stored_values.h"
#include "services/record_lists.h"

namespace vellora::services {
namespace {

using nlohmann::json;
using namespace schemas;
using namespace internal;

inline constexpr std::string_view kUntitledPageTitle = "Untitled Page";
inline constexpr std::string_view kCustomPageType = "custom";
inline constexpr std::string_view kCustomTextPageType = "custom_text";

// Rewrites positions as 0..n-1 in the vector's current order, so gaps or repeats left by stored
// positions disappear; e.g. positions 2, 5, 5 become 0, 1, 2.
template <class T>
void renumber(std::vector<T>& items) {
  for (std::size_t i = 0; i < items.size(); ++i) items[i].position = static_cast<std::int64_t>(i);
}

// An audience with its own non-empty page list gets that list; an empty audience, one missing from
// the map, or one mapped to an empty list falls back to the general default pages.
std::vector<PacketPageDraft> default_pages_of(const AppSettings& app, std::string_view audience) {
  if (!audience.empty()) {
    auto it = app.default_packet_pages_by_audience.find(audience);
    if (it != app.default_packet_pages_by_audience.end() && !it->second.empty()) return it->second;
  }
  return app.default_packet_pages;
}

// Reads the stored settings leniently: unparsable settings act as an empty object, non-object
// entries are skipped, and each missing field takes a default. The index used for default ids and
// positions also counts skipped entries, so the third array element becomes "page-2" even if the
// first was skipped.
PacketVersionConfig packet_config_of(const AppSettings& app, const models::PacketVersion& version) {
  const json settings = parse_object(version.settings_json, json::object());
  PacketVersionConfig config;
  config.packet_version_id = version.id;
  if (const json* pages = member(settings, "pages"); pages && pages->is_array()) {
    for (std::size_t index = 0; index < pages->size(); ++index) {
      const json& entry = (*pages)[index];
      if (!entry.is_object()) continue;
      PacketPageDraft page;
      page.id = text_or(member(entry, "id"), "page-" + std::to_string(index));
      page.title = text_or(member(entry, "title"), kUntitledPageTitle);
      // A page without a type takes its id as its type, so a stored page with id "cover" and no
      // type has type "cover"; with neither field it is "custom".
      page.page_type =
          text_or(member(entry, "page_type"), text_or(member(entry, "id"), kCustomPageType));
      page.enabled = flag_of(member(entry, "enabled"), true);
      const std::int64_t position = whole_number_of(member(entry, "position")).value_or(0);
      // A stored position of 0, or one that whole_number_of gives nothing for, becomes the entry's
      // array index, so an explicit 0 on the fourth entry yields position 3.
      page.position = position != 0 ? position : static_cast<std::int64_t>(index);
      page.body_text = text_or(member(entry, "body_text"));
      page.body_html = text_or(member(entry, "body_html"));
      config.pages.push_back(std::move(page));
    }
  }
  // The merge uses the version's own audience, so two versions with different audiences receive
  // different default pages.
  config.pages = _merge_default_packet_pages(config.pages, default_pages_of(app, version.audience));
  if (const json* placements = member(settings, "asset_placements");
      placements && placements->is_array()) {
    for (std::size_t index = 0; index < placements->size(); ++index) {
      const json& entry = (*placements)[index];
      if (!entry.is_object()) continue;
      AssetPlacementDraft placement;
      placement.id = text_or(member(entry, "id"), "asset-" + std::to_string(index));
      placement.label = text_or(member(entry, "label"));
      placement.page_id = text_or(member(entry, "page_id"));
      placement.notes = text_or(member(entry, "notes"));
      const std::int64_t position = whole_number_of(member(entry, "position")).value_or(0);
      placement.position = position != 0 ? position : static_cast<std::int64_t>(index);
      config.asset_placements.push_back(std::move(placement));
    }
    // Placements are ordered only when the settings hold an array; otherwise the list stays empty.
    sort_by_position(config.asset_placements);
  }
  return config;
}

// The live versions in creation order, ties in load order.
std::vector<const models::PacketVersion*> versions_by_creation(
    const models::LoadedProject& project) {
  // The pointers point into project.packet_versions, so they stay valid only while that vector is
  // alive and unchanged.
  std::vector<const models::PacketVersion*> versions;
  for (const auto& version : project.packet_versions) versions.push_back(&version);
  std::stable_sort(versions.begin(), versions.end(),
                   [](const auto* a, const auto* b) { return a->created_at < b->created_at; });
  return versions;
}

// The pages of type "custom_text" over all versions in creation order, first of each id.
std::vector<PacketPageDraft> custom_pages_of(const AppSettings& app,
                                             const models::LoadedProject& project) {
  std::vector<PacketPageDraft> pages;
  std::set<std::string> seen;
  for (const auto* version : versions_by_creation(project)) {
    // Each version's plan already includes its audience's default pages, so a default page of type
    // custom_text is collected too; for a repeated id, the copy from the earliest-created version
    // wins.
    for (auto& page : packet_config_of(app, *version).pages) {
      if (page.page_type == kCustomTextPageType && seen.insert(page.id).second)
        pages.push_back(std::move(page));
    }
  }
  return pages;
}

// Each page appended disabled, positioned by the number of pages before it.
void append_disabled(std::vector<PacketPageDraft>& pages, PacketPageDraft page) {
  page.enabled = false;
  // With four pages already present, the appended page gets position 4, which places it after
  // pages numbered 0..3.
  page.position = static_cast<std::int64_t>(pages.size());
  pages.push_back(std::move(page));
}

PacketVersionConfig merge_project_custom_pages(const PacketVersionConfig& config,
                                               const std::vector<PacketPageDraft>& custom_pages) {
  // Works on a copy. Ids already in the version's plan are never duplicated, and each custom page
  // that is not in it is appended disabled.
  PacketVersionConfig merged = config;
  std::set<std::string> ids;
  for (const auto& page : merged.pages) ids.insert(page.id);
  for (const auto& page : custom_pages) {
    if (ids.insert(page.id).second) append_disabled(merged.pages, page);
  }
  // Appended pages carry positions equal to the page count before them, which can collide with
  // stored positions; sorting and then renumbering gives one contiguous order.
  sort_by_position(merged.pages);
  renumber(merged.pages);
  return merged;
}

json version_settings(const std::vector<PacketPageDraft>& pages) {
  json stored_pages = json::array();
  for (const auto& page : pages) stored_pages.push_back(to_json(page));
  // New settings never carry asset placements, but the key is still written as an empty array.
  return json{{"pages", std::move(stored_pages)}, {"asset_placements", json::array()}};
}

}  // namespace

namespace internal {

// Summaries follow the same creation order as packet_builder_configs, so the two lists line up
// index by index.
std::vector<PacketVersionResponse> packet_version_responses(const models::LoadedProject& project) {
  std::vector<PacketVersionResponse> versions;
  for (const auto* version : versions_by_creation(project))
    versions.push_back({.id = version->id, .name = version->name, .audience = version->audience});
  return versions;
}

std::vector<PacketVersionConfig> packet_builder_configs(const AppSettings& app,
                                                        const models::LoadedProject& project) {
  // Collected once for the whole project and merged into every version. Each version therefore
  // lists every custom text page of the project; pages coming from other versions arrive disabled,
  // while a version's own pages keep their enabled flag.
  const std::vector<PacketPageDraft> custom_pages = custom_pages_of(app, project);
  std::vector<PacketVersionConfig> configs;
  for (const auto* version : versions_by_creation(project))
    configs.push_back(merge_project_custom_pages(packet_config_of(app, *version), custom_pages));
  return configs;
}

}  // namespace internal

PacketVersionConfig _packet_config(const ProjectReadContext& context,
                                   const models::PacketVersion& version) {
  return packet_config_of(*_shared_app_settings(context.library), version);
}

nlohmann::json _new_packet_version_settings(const ProjectReadContext& context,
                                            std::string_view audience) {
  return version_settings(default_pages_of(*_shared_app_settings(context.library), audience));
}

nlohmann::json _packet_settings_with_project_custom_pages(const ProjectReadContext& context,
                                                          const models::LoadedProject& project,
                                                          std::string_view audience) {
  const auto shared_app = _shared_app_settings(context.library);
  const AppSettings& app = *shared_app;
  std::vector<PacketPageDraft> pages = default_pages_of(app, audience);
  // Custom pages go after the defaults without sorting or renumbering, so their positions continue
  // from the default page count; e.g. three defaults give the custom pages positions 3, 4 and so
  // on.
  for (auto& page : custom_pages_of(app, project)) append_disabled(pages, std::move(page));
  return version_settings(pages);
}

}  // namespace vellora::services
