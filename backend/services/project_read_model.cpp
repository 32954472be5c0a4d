/*
 * Turns a project's stored rows and JSON settings texts into the answers the API returns: the
 * detail, the summary, the list facts and the settings views. Stored JSON is read leniently, and
 * missing or unreadable members fall back to defaults from the shared application settings in the
 * library. The detail parses the project settings once and hands them to the helpers. The list
 * path reads only summary rows and keeps per-project readings keyed by the exact stored text, so
 * repeated list requests skip the parsing. _list_facts gives what a stored list entry holds, and
 * _summary joins those facts with the current application settings at request time.
 */
#include "services/project_read_model.h"

#include "service_rules/naming_rules.h"

#include <algorithm>
#include <charconv>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <shared_mutex>
#include <unordered_map>
#include <utility>

#include "common/environment.h"
#include "service_rules/catalogue.h"
#include "service_rules/project_validation.h"
#include "services/app_settings.h"
#include "services/brand_kits.h"
#include "services/library_files.h"
#include "services/packet_templates.h"
#include "services/palettes.h"
#include "services/record_lists.h"
#include "text/utf8.h"

namespace vellora::services {
namespace {

using nlohmann::json;
using namespace schemas;

inline constexpr std::string_view kUntitledPageTitle = "Untitled Page";
inline constexpr std::string_view kCustomPageType = "custom";
inline constexpr std::string_view kCustomTextPageType = "custom_text";
inline constexpr std::string_view kZipArchiveMode = "zip_archive";
// Older export modes that export_settings_of rewrites to kZipArchiveMode before parsing, so
// settings stored with them still read.
inline constexpr std::string_view kLegacyExportModes[] = {"multiple_pdfs", "combined_staff_packet"};
// Labels of the single record built from an older plain-text value: an accommodations text, or a
// behavior plan text that has no sections list.
inline constexpr std::string_view kOlderAccommodationArea = "Other";
inline constexpr std::string_view kOlderAccommodationCustomArea = "General";
inline constexpr std::string_view kOlderBehaviorPlanTitle = "Defined Problem Behavior";
// Heading used in the joined behavior plan text for a section whose title is blank.
inline constexpr std::string_view kUntitledBehaviorSection = "Behavior Plan";

// The limits of the student record's texts.
inline constexpr std::size_t kStudentNameLimit = 200;
inline constexpr std::size_t kInitialsLimit = 12;
inline constexpr std::size_t kGradeLimit = 32;
inline constexpr std::size_t kSchoolLimit = 200;
inline constexpr std::size_t kCaseManagerLimit = 200;
// Applied to the case manager's first and last names each on its own, while the joined name has
// kCaseManagerLimit.
inline constexpr std::size_t kCaseManagerNamePartLimit = 100;
inline constexpr std::size_t kPhoneLimit = 80;
inline constexpr std::size_t kEmailLimit = 200;
inline constexpr std::size_t kCaseManagerNotesLimit = 1000;

// Keeps at most limit code points, so a 250-character name with limit 200 keeps its first 200
// characters.
std::string cut(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return std::string(text);  // bytes bound the code points
  return text::truncate_code_points(text, limit);
}

// Gives null when object is not a JSON object or lacks the key; the readers below all treat null
// as missing, so callers chain them without checks.
const json* member(const json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// A stored value as text: numbers and booleans written out; nothing for null or a missing value.
std::optional<std::string> text_of(const json* value) {
  if (value == nullptr || value->is_null()) return std::nullopt;
  if (value->is_string()) return value->get<std::string>();
  if (value->is_boolean()) return value->get<bool>() ? "true" : "false";
  // Numbers, lists and objects come back as their JSON text, for example 3 as "3" and [1] as
  // "[1]".
  return value->dump();
}

// An empty text counts as missing, so a stored "title": "" gets the fallback just as an absent
// title does.
std::string text_or(const json* value, std::string_view fallback = {}) {
  auto text = text_of(value);
  return text && !text->empty() ? *text : std::string(fallback);
}

// A stored value as a whole number: numbers cut, numeric texts read; nothing otherwise.
std::optional<std::int64_t> whole_number_of(const json* value) {
  if (value == nullptr) return std::nullopt;
  if (value->is_number_integer() || value->is_number_unsigned()) return value->get<std::int64_t>();
  // The cast truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
  if (value->is_number_float()) return static_cast<std::int64_t>(value->get<double>());
  if (value->is_boolean()) return value->get<bool>() ? 1 : 0;
  // The text is trimmed first and must be wholly a base-10 integer: " 12 " gives 12, while "12a"
  // and "" give nothing.
  if (value->is_string()) {
    const std::string text = trim_white_space(value->get<std::string>());
    std::int64_t number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error == std::errc{} && end == text.data() + text.size() && !text.empty()) return number;
  }
  return std::nullopt;
}

// A stored value as a boolean by its truth: empty texts, lists and objects and zero are false.
bool flag_of(const json* value, bool fallback) {
  if (value == nullptr || value->is_null()) return fallback;
  if (value->is_boolean()) return value->get<bool>();
  // Any nonzero number, 0.5 included, reads as true.
  if (value->is_number()) return value->get<double>() != 0.0;
  // Texts are judged by length only: "0" and "false" read as true, and only "" reads as false.
  if (value->is_string() || value->is_array() || value->is_object()) return !value->empty();
  return fallback;
}

// Returned apart so that the parsed value is moved out, not copied: the conditional operator
// would copy it.
json parse_object(std::string_view text, json fallback) {
  // Parsing with exceptions off makes invalid text a discarded value instead of a throw. Both it
  // and a stored JSON null give the fallback, while valid JSON of another kind, such as a list
  // where an object is expected, comes back as it is.
  json value = json::parse(text, nullptr, false);
  if (value.is_discarded() || value.is_null()) return fallback;
  return value;
}

template <class T>
void renumber(std::vector<T>& items) {
  // Sets the positions to 0, 1, 2 and so on in the current order, closing any gaps left by
  // sorting.
  for (std::size_t i = 0; i < items.size(); ++i) items[i].position = static_cast<std::int64_t>(i);
}

// Every entry of a stored list that is an object satisfying T, sorted by its position.
template <class T>
std::vector<T> records_from_list(const json& stored) {
  std::vector<T> items;
  if (!stored.is_array()) return items;
  for (const auto& entry : stored) {
    if (!entry.is_object()) continue;
    // An entry that try_parse rejects is skipped, so one bad record does not empty the whole list.
    if (auto item = try_parse<T>(entry)) items.push_back(std::move(*item));
  }
  // Sorted after filtering, so positions can have gaps; callers that need 0 to n-1 renumber.
  sort_by_position(items);
  return items;
}

// Returns a reference, so a missing key yields one static null that lives for the whole program;
// callers then test it with is_object or is_array.
const json& setting(const json& settings, std::string_view key) {
  static const json kMissing;
  const json* value = member(settings, key);
  return value ? *value : kMissing;
}

// A missing or empty stored id starts from FALLBACK_THEME_ID, and _resolve_theme_id then decides
// the id against the library.
std::string resolved_theme_id(const LibraryFiles& library, const json& settings) {
  const std::string stored = text_or(member(settings, "theme_id"), FALLBACK_THEME_ID);
  return _resolve_theme_id(library, stored);
}

// Keeps the stored id only when the library lists a packet template with it; an unknown, missing
// or empty id gives DEFAULT_PACKET_TEMPLATE_ID.
std::string resolved_template_id(const LibraryFiles& library, const json& settings) {
  std::string stored = text_or(member(settings, "packet_template_id"), DEFAULT_PACKET_TEMPLATE_ID);
  for (const auto& item : list_packet_templates(library)) {
    if (item.id == stored) return stored;
  }
  return std::string(DEFAULT_PACKET_TEMPLATE_ID);
}

ExportSettings export_settings_of(const AppSettings& app, const json& settings) {
  const ExportSettings& defaults = app.default_export_settings;
  const json& stored = setting(settings, "export_settings");
  // A missing or non-object value, or one that try_parse rejects below, gives the application
  // defaults whole.
  if (!stored.is_object()) return defaults;
  // Rewritten on a copy, so the caller's parsed settings keep the stored mode.
  json copy = stored;
  if (const json* mode = member(copy, "export_mode"); mode && mode->is_string()) {
    for (auto legacy : kLegacyExportModes) {
      if (mode->get<std::string>() == legacy) copy["export_mode"] = kZipArchiveMode;
    }
  }
  std::optional<ExportSettings> read = try_parse<ExportSettings>(copy);
  if (!read) return defaults;
  // The filename template and the page-number flag always come from the application defaults,
  // whatever the project stored.
  read->filename_template = defaults.filename_template;
  read->show_page_numbers = defaults.show_page_numbers;
  return *read;
}

std::vector<std::string> checklist_of(const AppSettings& app, const json& settings) {
  const json& stored = setting(settings, "observation_checklist");
  std::vector<std::string> items;
  if (stored.is_array()) {
    for (const auto& entry : stored) {
      // Entries are trimmed and numbers become their text. If no entry remains, the application's
      // default checklist is used, so an empty stored list still answers the defaults.
      std::string text = trim_white_space(text_of(&entry).value_or(""));
      if (!text.empty()) items.push_back(std::move(text));
    }
  }
  return items.empty() ? app.default_observation_checklist : items;
}

// The audience's own defaults win when the audience is named and its list is not empty; otherwise,
// an empty audience included, the general default pages apply.
std::vector<PacketPageDraft> default_pages_of(const AppSettings& app, std::string_view audience) {
  if (!audience.empty()) {
    auto it = app.default_packet_pages_by_audience.find(audience);
    if (it != app.default_packet_pages_by_audience.end() && !it->second.empty()) return it->second;
  }
  return app.default_packet_pages;
}

PacketVersionConfig packet_config_of(const AppSettings& app, const models::PacketVersion& version) {
  const json settings = parse_object(version.settings_json, json::object());
  PacketVersionConfig config;
  config.packet_version_id = version.id;
  if (const json* pages = member(settings, "pages"); pages && pages->is_array()) {
    for (std::size_t index = 0; index < pages->size(); ++index) {
      const json& entry = (*pages)[index];
      if (!entry.is_object()) continue;
      PacketPageDraft page;
      // Missing fields are filled from the entry's index in the stored list, non-object entries
      // included; for example, the third entry without an id gets "page-2".
      page.id = text_or(member(entry, "id"), "page-" + std::to_string(index));
      page.title = text_or(member(entry, "title"), kUntitledPageTitle);
      // The page type falls back to the page's id and then to kCustomPageType, so a stored page
      // with only the id "cover" has the type "cover".
      page.page_type =
          text_or(member(entry, "page_type"), text_or(member(entry, "id"), kCustomPageType));
      page.enabled = flag_of(member(entry, "enabled"), true);
      // A missing, unreadable or zero position takes the entry's index, so an explicit 0 on a
      // later entry is also replaced, for example by 3 at index 3.
      const std::int64_t position = whole_number_of(member(entry, "position")).value_or(0);
      page.position = position != 0 ? position : static_cast<std::int64_t>(index);
      page.body_text = text_or(member(entry, "body_text"));
      page.body_html = text_or(member(entry, "body_html"));
      config.pages.push_back(std::move(page));
    }
  }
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
    // Only the placements are sorted here; the pages keep the order that the merge with the
    // defaults returns.
    sort_by_position(config.asset_placements);
  }
  return config;
}

// The live versions in creation order, ties in load order.
std::vector<const models::PacketVersion*> versions_by_creation(
    const models::LoadedProject& project) {
  std::vector<const models::PacketVersion*> versions;
  for (const auto& version : project.packet_versions) versions.push_back(&version);
  // stable_sort keeps the load order among versions with equal created_at, so the same input
  // always gives the same order.
  std::stable_sort(versions.begin(), versions.end(),
                   [](const auto* a, const auto* b) { return a->created_at < b->created_at; });
  return versions;
}

// Collects the custom_text pages of all versions, oldest version first; the first page seen with
// an id is kept, and later pages with that id are dropped.
std::vector<PacketPageDraft> custom_pages_of(const AppSettings& app,
                                             const models::LoadedProject& project) {
  std::vector<PacketPageDraft> pages;
  std::set<std::string> seen;
  for (const auto* version : versions_by_creation(project)) {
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
  // The position equals the index the page takes, so a page appended to 5 pages gets position 5.
  page.position = static_cast<std::int64_t>(pages.size());
  pages.push_back(std::move(page));
}

// The settings text of a new packet version: the given pages and no asset placements, in the shape
// that packet_config_of reads back.
json version_settings(const std::vector<PacketPageDraft>& pages) {
  json stored_pages = json::array();
  for (const auto& page : pages) stored_pages.push_back(to_json(page));
  return json{{"pages", std::move(stored_pages)}, {"asset_placements", json::array()}};
}

DataSheetResponse data_sheet_of(const AppSettings& app, const models::DataSheet& sheet,
                                std::vector<std::string> goal_ids) {
  const json configuration = parse_object(sheet.configuration_json, json::object());
  DataSheetResponse response;
  response.id = sheet.id;
  response.title = sheet.title;
  // A type that no save would store reads as unchosen, so the step asks for one.
  if (std::ranges::find(DATA_SHEET_TYPES, sheet.sheet_type) != DATA_SHEET_TYPES.end())
    response.sheet_type = sheet.sheet_type;
  response.goal_ids = std::move(goal_ids);
  response.collection_schedule = text_or(member(configuration, "collection_schedule"));
  response.notes = text_or(member(configuration, "notes"));
  response.template_name = text_or(member(configuration, "template_name"));
  const std::int64_t count =
      whole_number_of(member(configuration, "blank_instance_count")).value_or(0);
  // Zero, missing and negative counts all give 1: 0 gives 1, -3 gives 1 and 4 stays 4.
  response.blank_instance_count = std::max<std::int64_t>(count == 0 ? 1 : count, 1);
  response.columns = records_from_list<DataSheetColumnDraft>(setting(configuration, "columns"));
  // A sheet without parsable columns of its own answers the application's default columns, sorted
  // by their positions.
  if (response.columns.empty()) {
    response.columns = app.default_data_sheet_columns;
    sort_by_position(response.columns);
  }
  response.is_template = flag_of(member(configuration, "is_template"), false);
  response.is_observation_form = flag_of(member(configuration, "is_observation_form"), false);
  // The sheet's order comes from its configuration; a missing or unreadable position gives 0.
  response.position = whole_number_of(member(configuration, "position")).value_or(0);
  return response;
}

std::vector<DataSheetResponse> data_sheets_of(const AppSettings& app,
                                              const models::LoadedProject& project) {
  std::vector<DataSheetResponse> sheets;
  for (const auto& sheet : project.data_sheets)
    sheets.push_back(data_sheet_of(app, sheet, project.goal_ids_of(sheet.id)));
  // The sheets are ordered by their configuration positions, not by load order.
  sort_by_position(sheets);
  return sheets;
}

std::vector<GoalResponse> goals_of(const models::LoadedProject& project) {
  std::vector<GoalResponse> goals;
  for (const auto& goal : project.goals) goals.push_back(_goal_response(goal));
  return goals;
}

// Answers the first incomplete step in the fixed order student setup, goals, at a glance, data
// sheets; with setup done and goals not, it gives "goals" even when the data sheets are complete.
std::string current_step_of(bool student_setup_complete, bool goals_complete,
                            bool at_a_glance_complete, bool data_sheets_complete) {
  if (!student_setup_complete) return "student_setup";
  if (!goals_complete) return "goals";
  if (!at_a_glance_complete) return "at_a_glance";
  if (!data_sheets_complete) return "data_sheets";
  return "complete";
}

std::string student_name_of(const std::optional<models::Student>& student) {
  if (!student) return {};
  return join_name_parts(student->first_name, student->last_name);
}

std::string case_manager_name_of(const std::optional<models::Student>& student) {
  if (!student) return {};
  std::string name =
      join_name_parts(student->case_manager_first_name, student->case_manager_last_name);
  // When the joined first and last names come out empty, the single case_manager field is used
  // instead.
  return name.empty() ? student->case_manager.value_or("") : name;
}

}  // namespace

std::string _student_name(const models::LoadedProject& project) {
  return student_name_of(project.student);
}

std::string _case_manager_name(const models::LoadedProject& project) {
  return case_manager_name_of(project.student);
}

// Settings text that does not parse, is null, or is valid JSON of another kind such as a list, all
// read as an empty object, so callers can look members up without checks.
nlohmann::json _project_settings(const models::Project& project) {
  json settings = parse_object(project.settings_json, json::object());
  if (!settings.is_object()) return json::object();
  return settings;
}

// Each call parses the settings again; _detail instead parses them once and uses the helpers that
// take the parsed settings.
std::string _theme_id(const ProjectReadContext& context, const models::LoadedProject& project) {
  return resolved_theme_id(context.library, _project_settings(project.project));
}

std::string _packet_template_id(const ProjectReadContext& context,
                                const models::LoadedProject& project) {
  return resolved_template_id(context.library, _project_settings(project.project));
}

namespace {

// The two below take the settings that the caller parsed once for the whole answer.
ThemeCustomization theme_customization_of(const ProjectReadContext& context, const json& settings) {
  // A stored customization that parses wins; otherwise one is built from the tokens of the
  // resolved theme.
  const json& stored = setting(settings, "theme_customization");
  if (stored.is_object()) {
    if (auto customization = try_parse<ThemeCustomization>(stored)) return *customization;
  }
  return _customization_from_tokens(context.library, resolved_theme_id(context.library, settings));
}

BrandKit brand_kit_of(const ProjectReadContext& context, const models::LoadedProject& project,
                      const json& settings) {
  const json& stored = setting(settings, "brand_kit");
  if (stored.is_object()) {
    if (auto kit = try_parse<BrandKit>(stored)) {
      // A stored kit with a real id, neither empty nor the default kit's id, answers the library's
      // kit of that id when the library lists one; otherwise the kit is answered as stored.
      if (!kit->id.empty() && kit->id != BrandKit{}.id) {
        for (const auto& item : BrandKits(context.library, context.paths).list_brand_kits()) {
          // The cast keeps the BrandKit fields of the listed item, which is what the answer
          // carries.
          if (item.id == kit->id) return static_cast<const BrandKit&>(item);
        }
      }
      return *kit;
    }
  }
  // Without a stored kit that parses, a default kit takes the student's school and the resolved
  // template id as its cover style.
  BrandKit kit;
  kit.school_name = project.student ? project.student->school.value_or("") : "";
  kit.preferred_cover_style = resolved_template_id(context.library, settings);
  return kit;
}

}  // namespace

ThemeCustomization _theme_customization(const ProjectReadContext& context,
                                        const models::LoadedProject& project) {
  return theme_customization_of(context, _project_settings(project.project));
}

BrandKit _brand_kit(const ProjectReadContext& context, const models::LoadedProject& project) {
  return brand_kit_of(context, project, _project_settings(project.project));
}

ExportSettings _export_settings(const ProjectReadContext& context,
                                const models::LoadedProject& project) {
  // Each of these public views fetches the shared application settings and parses the project
  // settings anew on every call.
  return export_settings_of(*_shared_app_settings(context.library),
                            _project_settings(project.project));
}

std::vector<std::string> _observation_checklist(const ProjectReadContext& context,
                                                const models::LoadedProject& project) {
  return checklist_of(*_shared_app_settings(context.library), _project_settings(project.project));
}

// A shallow merge: each top-level key in changes replaces the stored value whole, so a changed
// brand_kit replaces the entire kit. Keys not named keep their stored values, and a change to null
// stores null.
nlohmann::json _settings_with(const models::LoadedProject& project, const nlohmann::json& changes) {
  json settings = _project_settings(project.project);
  for (const auto& [key, value] : changes.items()) settings[key] = value;
  return settings;
}

// A value given in the request overrides the project's stored export setting; when it is absent,
// the detail's setting applies.
bool _three_hole_punch_for_request(const ProjectDetail& detail, const ExportRequest& request) {
  return request.three_hole_punch.value_or(detail.export_settings.three_hole_punch);
}

std::string _three_hole_punch_mode_for_request(const ProjectDetail& detail,
                                               const ExportRequest& request) {
  return request.three_hole_punch_mode.value_or(detail.export_settings.three_hole_punch_mode);
}

// This is always the application's default, since export_settings_of replaces the stored flag with
// it.
bool _show_page_numbers_for_detail(const ProjectDetail& detail) {
  return detail.export_settings.show_page_numbers;
}

// Listed in creation order, like the detail's packet_builder configs, so the two lists line up by
// index.
std::vector<PacketVersionResponse> _packet_version_responses(const models::LoadedProject& project) {
  std::vector<PacketVersionResponse> versions;
  for (const auto* version : versions_by_creation(project))
    versions.push_back({.id = version->id, .name = version->name, .audience = version->audience});
  return versions;
}

std::vector<PacketPageDraft> _default_packet_pages(const ProjectReadContext& context,
                                                   std::string_view audience) {
  return default_pages_of(*_shared_app_settings(context.library), audience);
}

PacketVersionConfig _packet_config(const ProjectReadContext& context,
                                   const models::PacketVersion& version) {
  return packet_config_of(*_shared_app_settings(context.library), version);
}

std::vector<PacketPageDraft> _project_custom_pages(const ProjectReadContext& context,
                                                   const models::LoadedProject& project) {
  return custom_pages_of(*_shared_app_settings(context.library), project);
}

// Adds, disabled, each project custom page whose id this config lacks, then sorts and renumbers.
// For example, pages at 0, 1 and 5 plus one new page: it is appended at 3, sorting gives 0, 1, 3,
// 5, and renumbering gives 0, 1, 2, 3.
PacketVersionConfig _merge_project_custom_pages(const PacketVersionConfig& config,
                                                const std::vector<PacketPageDraft>& custom_pages) {
  PacketVersionConfig merged = config;
  std::set<std::string> ids;
  for (const auto& page : merged.pages) ids.insert(page.id);
  for (const auto& page : custom_pages) {
    if (ids.insert(page.id).second) append_disabled(merged.pages, page);
  }
  sort_by_position(merged.pages);
  renumber(merged.pages);
  return merged;
}

// The custom pages are collected once across all versions and merged into each version's config,
// so a custom text page made in one version shows, disabled, in every other.
std::vector<PacketVersionConfig> _packet_builder_configs(const ProjectReadContext& context,
                                                         const models::LoadedProject& project) {
  // The handle is kept in a local, so app stays valid for the whole loop.
  const auto shared_app = _shared_app_settings(context.library);
  const AppSettings& app = *shared_app;
  const std::vector<PacketPageDraft> custom_pages = custom_pages_of(app, project);
  std::vector<PacketVersionConfig> configs;
  for (const auto* version : versions_by_creation(project))
    configs.push_back(_merge_project_custom_pages(packet_config_of(app, *version), custom_pages));
  return configs;
}

// Only the audience's defaults; _packet_settings_with_project_custom_pages also adds the project's
// custom pages.
nlohmann::json _new_packet_version_settings(const ProjectReadContext& context,
                                            std::string_view audience) {
  return version_settings(_default_packet_pages(context, audience));
}

// The audience's defaults come first, and each project custom page is appended disabled after
// them; with 4 defaults, the custom pages take positions 4, 5 and so on.
nlohmann::json _packet_settings_with_project_custom_pages(const ProjectReadContext& context,
                                                          const models::LoadedProject& project,
                                                          std::string_view audience) {
  const auto shared_app = _shared_app_settings(context.library);
  const AppSettings& app = *shared_app;
  std::vector<PacketPageDraft> pages = default_pages_of(app, audience);
  for (auto& page : custom_pages_of(app, project)) append_disabled(pages, std::move(page));
  return version_settings(pages);
}

// An older plain-text value becomes one record in the older area, and a blank text gives none. A
// list is read record by record, and any other kind gives an empty list.
std::vector<AccommodationDraft> _accommodations_from_settings(const nlohmann::json& stored) {
  if (stored.is_string()) {
    const std::string text = trim_white_space(stored.get<std::string>());
    if (text.empty()) return {};
    AccommodationDraft older;
    older.content_area = kOlderAccommodationArea;
    older.custom_content_area = kOlderAccommodationCustomArea;
    older.text = text;
    return {older};
  }
  return records_from_list<AccommodationDraft>(stored);
}

// A stored sections list wins whenever it is a list, even an empty one, and then the older plan
// text is ignored; otherwise a non-blank plan text becomes one section.
std::vector<BehaviorPlanSectionDraft> _behavior_plan_sections_from_settings(
    const nlohmann::json& stored_sections, const nlohmann::json& stored_plan) {
  if (stored_sections.is_array())
    return records_from_list<BehaviorPlanSectionDraft>(stored_sections);
  const std::string plan =
      trim_white_space(stored_plan.is_string() ? stored_plan.get<std::string>() : std::string());
  if (plan.empty()) return {};
  BehaviorPlanSectionDraft older;
  older.title = kOlderBehaviorPlanTitle;
  older.text = plan;
  return {older};
}

// Joins the non-blank sections in position order as title, newline, text, with a blank line
// between sections. With no non-blank section, the stored plan text is returned untrimmed, or
// empty when it is not a text.
std::string _behavior_plan_text(const std::vector<BehaviorPlanSectionDraft>& sections,
                                const nlohmann::json& stored_plan) {
  std::vector<BehaviorPlanSectionDraft> ordered = sections;
  sort_by_position(ordered);
  std::string joined;
  for (const auto& section : ordered) {
    const std::string text = trim_white_space(section.text);
    if (text.empty()) continue;
    const std::string title = trim_white_space(section.title);
    if (!joined.empty()) joined += "\n\n";
    joined += (title.empty() ? std::string(kUntitledBehaviorSection) : title) + "\n" + text;
  }
  if (!joined.empty()) return joined;
  return stored_plan.is_string() ? stored_plan.get<std::string>() : std::string();
}

std::vector<RelatedServiceProviderDraft> _related_service_providers_from_settings(
    const nlohmann::json& stored) {
  return records_from_list<RelatedServiceProviderDraft>(stored);
}

namespace {

// The step's draft from the project and its settings, parsed once by the caller: parsing them is
// the larger part of a summary.
StudentSetupDraft student_setup_of(const models::LoadedProject& project, const json& settings) {
  StudentSetupDraft draft;
  draft.project_name = project.project.name;
  draft.school_year = project.project.school_year.value_or("");
  if (project.student) {
    const auto& row = *project.student;
    auto& student = draft.student;
    // The name and case manager are joined first and then cut as a whole, while the other fields
    // are cut to their own limits.
    student.name = cut(_student_name(project), kStudentNameLimit);
    student.initials = cut(row.initials.value_or(""), kInitialsLimit);
    student.grade = cut(row.grade.value_or(""), kGradeLimit);
    student.school = cut(row.school.value_or(""), kSchoolLimit);
    student.case_manager = cut(_case_manager_name(project), kCaseManagerLimit);
    student.case_manager_first_name =
        cut(row.case_manager_first_name.value_or(""), kCaseManagerNamePartLimit);
    student.case_manager_last_name =
        cut(row.case_manager_last_name.value_or(""), kCaseManagerNamePartLimit);
    student.case_manager_phone = cut(row.case_manager_phone.value_or(""), kPhoneLimit);
    student.case_manager_email = cut(row.case_manager_email.value_or(""), kEmailLimit);
    student.case_manager_notes = cut(row.case_manager_notes.value_or(""), kCaseManagerNotesLimit);
    student.iep_end_date = row.iep_end_date;
  }
  for (const auto& area : project.service_areas) {
    ServiceAreaDraft draft_area;
    draft_area.id = area.id;
    draft_area.name = area.name;
    draft_area.setting = area.setting.value_or("");
    draft_area.minutes_per_week = area.minutes;
    draft_area.notes = area.notes.value_or("");
    draft_area.position = area.position;
    draft.service_areas.push_back(std::move(draft_area));
  }
  sort_by_position(draft.service_areas);
  // One audience per packet version in load order; repeated audiences are kept.
  for (const auto& version : project.packet_versions) draft.audiences.push_back(version.audience);
  draft.accommodations = _accommodations_from_settings(setting(settings, "accommodations"));
  draft.accommodations_parent_strengths_enabled =
      flag_of(member(settings, "accommodations_parent_strengths_enabled"), false);
  draft.accommodations_parent_strengths =
      text_or(member(settings, "accommodations_parent_strengths"));
  // Read once and passed to both calls below, since an empty sections list still leaves the joined
  // text falling back to the stored plan.
  const json& stored_plan = setting(settings, "behavior_plan");
  draft.behavior_plan_sections = _behavior_plan_sections_from_settings(
      setting(settings, "behavior_plan_sections"), stored_plan);
  draft.behavior_plan = _behavior_plan_text(draft.behavior_plan_sections, stored_plan);
  draft.related_service_providers =
      _related_service_providers_from_settings(setting(settings, "related_service_providers"));
  return draft;
}

// The part of the step's draft that its check reads (the student's name, grade and IEP end date,
// the service areas' names), without the settings: a summary needs no more.
StudentSetupDraft checked_student_setup_of(const models::ProjectSummaryRows& project) {
  StudentSetupDraft draft;
  if (project.student) {
    draft.student.name = cut(student_name_of(project.student), kStudentNameLimit);
    draft.student.grade = cut(project.student->grade.value_or(""), kGradeLimit);
    draft.student.iep_end_date = project.student->iep_end_date;
  }
  for (const auto& name : project.service_area_names)
    draft.service_areas.emplace_back().name = name;
  return draft;
}

// Finds the stored theme id while reading the settings text, without building the document.
// A value that is neither text, a boolean nor null is left to the full reading.
class StoredThemeIdReader : public json::json_sax_t {
 public:
  // nothing means the key is absent or null; text means a string or a boolean, held as "true" or
  // "false"; other means a number, object, list or binary value, which read_stored_theme_id leaves
  // to the full parse.
  enum class Found { nothing, text, other };
  Found found = Found::nothing;
  std::string text;

  bool null() override { return value(Found::nothing, {}); }
  bool boolean(bool flag) override { return value(Found::text, flag ? "true" : "false"); }
  bool number_integer(number_integer_t) override { return value(Found::other, {}); }
  bool number_unsigned(number_unsigned_t) override { return value(Found::other, {}); }
  bool number_float(number_float_t, const string_t&) override { return value(Found::other, {}); }
  bool string(string_t& item) override { return value(Found::text, std::move(item)); }
  bool binary(binary_t&) override { return value(Found::other, {}); }
  bool start_object(std::size_t) override { return open(); }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override {
    // A list at the top means the settings are not an object, so top_is_object answers false.
    if (depth_ == 0) top_is_object_ = false;
    return open();
  }
  bool end_array() override { return close(); }
  bool key(string_t& name) override {
    // Only keys directly in the top object count; depth 1 is inside that object.
    at_theme_id_ = depth_ == 1 && name == "theme_id";
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }
  // False also when nothing was read at all.
  bool top_is_object() const { return top_is_object_ && saw_top_; }

 private:
  bool value(Found kind, std::string item) {
    if (depth_ == 0) top_is_object_ = false;
    saw_top_ = true;
    if (depth_ == 1 && at_theme_id_) {
      // Of two equal keys the later one holds, as in the parsed document.
      found = kind;
      text = std::move(item);
    }
    // Cleared after every value, so the flag covers only the value that directly follows the key.
    at_theme_id_ = false;
    return true;
  }
  bool open() {
    // An object or list as the theme_id's value is recorded as other; its inner keys sit at depth
    // 2 or deeper, so they never match.
    if (depth_ == 1 && at_theme_id_) found = Found::other;
    at_theme_id_ = false;
    saw_top_ = true;
    ++depth_;
    return true;
  }
  bool close() {
    --depth_;
    return true;
  }

  int depth_ = 0;
  bool at_theme_id_ = false;
  bool saw_top_ = false;
  bool top_is_object_ = true;
};

// The stored theme id as the settings views read it: the member's text, nothing when missing,
// null or empty, or when the settings are no JSON object.
std::optional<std::string> read_stored_theme_id(const models::Project& project) {
  StoredThemeIdReader reader;
  // sax_parse answers false on malformed text, because parse_error stops the parse.
  const bool read = json::sax_parse(project.settings_json, &reader);
  if (!read || !reader.top_is_object()) return std::nullopt;
  // The full parse lets text_of write such values as JSON text, for example 7 as "7".
  if (reader.found == StoredThemeIdReader::Found::other)
    return text_of(member(_project_settings(project), "theme_id"));
  if (reader.found == StoredThemeIdReader::Found::nothing || reader.text.empty())
    return std::nullopt;
  return std::move(reader.text);
}

// More projects than any list holds; past it the kept readings start afresh, so memory stays
// bounded.
constexpr std::size_t kMaxKeptReadings = 20'000;

// A reading of one stored text of each project (or of each of its rows, by the row's id), kept
// with the exact text that it was read from: the project list asks for every project's at every
// request, and comparing the text costs far less than reading it.
template <class Value>
class KeptReadings {
 public:
  template <class Read>
  Value get(const std::string& id, const std::string& text, Read read) {
    {
      // Readers share the lock: the list asks several times for every project it holds.
      std::shared_lock guard(mutex_);
      const auto found = kept_.find(id);
      // A hit needs the same id and byte-equal text, so any change to the stored text misses and
      // reads again.
      if (found != kept_.end() && found->second.text == text) return found->second.value;
    }
    // read runs outside the lock, so two threads that miss together may both read; the later
    // insert holds, with equal values for equal text.
    Value value = read();
    std::unique_lock guard(mutex_);
    // Any insert while 20,000 entries are kept, even one that replaces an existing id, first
    // clears the whole map.
    if (kept_.size() >= kMaxKeptReadings) kept_.clear();
    kept_.insert_or_assign(id, Kept{text, value});
    return value;
  }

 private:
  struct Kept {
    std::string text;
    Value value;
  };
  std::shared_mutex mutex_;
  std::unordered_map<std::string, Kept> kept_;
};

// One cache shared by every call, keyed by project id and checked against the project's settings
// text.
std::optional<std::string> stored_theme_id(const models::Project& project) {
  static KeptReadings<std::optional<std::string>> kept;
  return kept.get(project.id, project.settings_json, [&] { return read_stored_theme_id(project); });
}

// A project without an at-a-glance row is judged as an empty answer and not cached; otherwise the
// result is kept per project id against the sections text.
bool at_a_glance_is_complete(const models::ProjectSummaryRows& project) {
  if (!project.at_a_glance) return validate_at_a_glance({}).is_complete;
  static KeptReadings<bool> kept;
  return kept.get(project.project.id, project.at_a_glance->sections_json, [&] {
    return validate_at_a_glance(_at_a_glance_response(project.at_a_glance)).is_complete;
  });
}

// What the data-sheet step's check reads of a sheet's stored configuration.
struct SheetConfigurationFacts {
  bool observation_form = false;
  bool own_columns = false;     // it lists columns of its own; else the application's apply
  bool columns_titled = false;  // every column of its own has a title
};

// Kept per sheet id and checked against the configuration text, so an edit to a sheet reads it
// again.
SheetConfigurationFacts sheet_configuration_facts(const models::DataSheet& sheet) {
  static KeptReadings<SheetConfigurationFacts> kept;
  return kept.get(sheet.id, sheet.configuration_json, [&] {
    // Read as data_sheet_of reads it, so that the two cannot disagree.
    const json configuration = parse_object(sheet.configuration_json, json::object());
    const auto columns = records_from_list<DataSheetColumnDraft>(setting(configuration, "columns"));
    return SheetConfigurationFacts{
        .observation_form = flag_of(member(configuration, "is_observation_form"), false),
        .own_columns = !columns.empty(),
        .columns_titled = std::ranges::none_of(
            columns, [](const DataSheetColumnDraft& column) { return is_blank(column.title); })};
  });
}

// The data-sheet step's check on what the list reads, as validate_data_sheets decides it for the
// sheets that data_sheet_of answers (whose blank table count is always at least one), short of
// the application's default columns, which a sheet without columns of its own takes.
models::ProjectListFacts::DataSheets data_sheets_state(const models::ProjectSummaryRows& project) {
  using State = models::ProjectListFacts::DataSheets;
  // A project with no sheets is incomplete.
  if (project.data_sheets.empty()) return State::incomplete;
  State state = State::complete;
  for (const auto& sheet : project.data_sheets) {
    // A type counts only when it is one of DATA_SHEET_TYPES and not blank.
    const bool typed =
        std::ranges::find(DATA_SHEET_TYPES, sheet.row.sheet_type) != DATA_SHEET_TYPES.end() &&
        !is_blank(sheet.row.sheet_type);
    const SheetConfigurationFacts facts = sheet_configuration_facts(sheet.row);
    // An observation form needs a non-blank title; any other sheet needs a goal linked to it.
    const bool attached = facts.observation_form ? !is_blank(sheet.row.title) : sheet.has_goal;
    // The first sheet that fails decides incomplete for the whole project.
    if (!typed || !attached || (facts.own_columns && !facts.columns_titled))
      return State::incomplete;
    // A sheet on the default columns leaves the answer to the application's columns. These can
    // change without the stored entry changing, so data_sheets_are_complete settles it at read
    // time.
    if (!facts.own_columns) state = State::complete_when_default_columns_titled;
  }
  return state;
}

// complete and incomplete stand as stored; the conditional state is complete only when the
// application has default columns and each of them has a title.
bool data_sheets_are_complete(const AppSettings& app, models::ProjectListFacts::DataSheets state) {
  using State = models::ProjectListFacts::DataSheets;
  if (state != State::complete_when_default_columns_titled) return state == State::complete;
  return !app.default_data_sheet_columns.empty() &&
         std::ranges::none_of(
             app.default_data_sheet_columns,
             [](const DataSheetColumnDraft& column) { return is_blank(column.title); });
}

}  // namespace

StudentSetupDraft _student_setup_from_model(const models::LoadedProject& project) {
  return student_setup_of(project, _project_settings(project.project));
}

GoalResponse _goal_response(const models::Goal& goal) {
  GoalResponse response;
  response.id = goal.id;
  response.title = goal.title;
  response.statement = goal.statement;
  response.service_area_id = goal.service_area_id;
  response.position = goal.position;
  response.data_sheet_summary = goal.data_sheet_summary.value_or("");
  response.mastery_criteria = goal.mastery_criteria.value_or("");
  response.instructional_notes = goal.notes.value_or("");
  // One column holds the collection schedule; both fields answer it. A save that sent only a
  // monitoring method may have stored more than a schedule holds: the schedule answers the
  // first part, the method the whole.
  response.progress_monitoring_method = goal.progress_monitoring_method.value_or("");
  // For a stored text longer than kGoalScheduleLimit code points, collection_schedule holds its
  // first kGoalScheduleLimit and progress_monitoring_method holds all of it.
  response.collection_schedule =
      cut(response.progress_monitoring_method, models::kGoalScheduleLimit);
  return response;
}

// A missing row gives the empty answer; sections text that does not parse, or is not a list, gives
// no sections.
AtAGlanceResponse _at_a_glance_response(const std::optional<models::AtAGlance>& at_a_glance) {
  if (!at_a_glance) return {};
  return AtAGlanceResponse{.id = at_a_glance->id,
                           .sections = records_from_list<AtAGlanceSectionDraft>(
                               parse_object(at_a_glance->sections_json, json::array()))};
}

DataSheetResponse _data_sheet_response(const ProjectReadContext& context,
                                       const models::LoadedProject& project,
                                       const models::DataSheet& sheet) {
  return data_sheet_of(*_shared_app_settings(context.library), sheet,
                       project.goal_ids_of(sheet.id));
}

std::vector<DataSheetResponse> _data_sheet_responses(const ProjectReadContext& context,
                                                     const models::LoadedProject& project) {
  return data_sheets_of(*_shared_app_settings(context.library), project);
}

// The facts that a list entry stores, read from the summary rows only; each part answers its
// step's check on less data than the detail reads.
models::ProjectListFacts _list_facts(const models::ProjectSummaryRows& project) {
  return models::ProjectListFacts{
      .student_name = student_name_of(project.student),
      .grade = project.student ? project.student->grade.value_or("") : "",
      .case_manager = case_manager_name_of(project.student),
      .service_area_names = project.service_area_names,
      .stored_theme_id = stored_theme_id(project.project),
      .student_setup_complete =
          validate_student_setup(checked_student_setup_of(project)).is_complete,
      // The goal step's check, counted by the read (see ProjectSummaryRows).
      .goals_complete = project.goal_count > 0 && project.goals_with_a_blank_field == 0,
      .at_a_glance_complete = at_a_glance_is_complete(project),
      .data_sheets = data_sheets_state(project)};
}

// The data-sheet step is settled here against the current application settings, while the other
// steps come from the facts; missing_data_sheets is the opposite of that answer.
ProjectSummary _summary(const ProjectReadContext& context, const models::Project& project,
                        models::ProjectListFacts facts) {
  const auto shared_app = _shared_app_settings(context.library);
  const bool data_sheets_complete = data_sheets_are_complete(*shared_app, facts.data_sheets);
  ProjectSummary summary;
  summary.id = project.id;
  summary.name = project.name;
  summary.student_name = std::move(facts.student_name);
  summary.school_year = project.school_year.value_or("");
  summary.grade = std::move(facts.grade);
  summary.updated_at = project.updated_at;
  summary.archived = project.archived_at.has_value();
  summary.case_manager = std::move(facts.case_manager);
  summary.service_areas = std::move(facts.service_area_names);
  // The stored id, possibly none, is resolved against the library at each request, not when the
  // entry was written.
  summary.theme_id = _resolve_theme_id(context.library, facts.stored_theme_id);
  summary.missing_data_sheets = !data_sheets_complete;
  summary.current_step = current_step_of(facts.student_setup_complete, facts.goals_complete,
                                         facts.at_a_glance_complete, data_sheets_complete);
  return summary;
}

ProjectSummary _summary(const ProjectReadContext& context,
                        const models::ProjectSummaryRows& project) {
  return _summary(context, project.project, _list_facts(project));
}

// Parses the settings once and passes them to each part; the validations run on the same answers
// that are returned.
ProjectDetail _detail(const ProjectReadContext& context, const models::LoadedProject& project) {
  const auto shared_app = _shared_app_settings(context.library);
  const AppSettings& app = *shared_app;
  const json settings = _project_settings(project.project);
  StudentSetupDraft setup = student_setup_of(project, settings);
  ProjectDetail detail;
  detail.id = project.project.id;
  detail.name = project.project.name;
  detail.school_year = project.project.school_year.value_or("");
  detail.default_export_filename = project.project.default_export_filename.value_or("");
  if (project.student) {
    StudentResponse student;
    // The assignment copies the draft's student fields, already cut to their limits, into the
    // response, and the student's id is added after.
    static_cast<StudentDraft&>(student) = setup.student;
    student.id = project.student->id;
    detail.student = std::move(student);
  }
  for (const auto& area : setup.service_areas) {
    ServiceAreaResponse response;
    static_cast<ServiceAreaFields&>(response) = area;
    // An area without an id answers an empty id.
    response.id = area.id.value_or("");
    detail.service_areas.push_back(std::move(response));
  }
  detail.audiences = setup.audiences;
  detail.accommodations = setup.accommodations;
  detail.accommodations_parent_strengths_enabled = setup.accommodations_parent_strengths_enabled;
  detail.accommodations_parent_strengths = setup.accommodations_parent_strengths;
  detail.behavior_plan = setup.behavior_plan;
  detail.behavior_plan_sections = setup.behavior_plan_sections;
  detail.related_service_providers = setup.related_service_providers;
  detail.packet_versions = _packet_version_responses(project);
  const std::vector<PacketPageDraft> custom_pages = custom_pages_of(app, project);
  for (const auto* version : versions_by_creation(project))
    detail.packet_builder.push_back(
        _merge_project_custom_pages(packet_config_of(app, *version), custom_pages));
  detail.observation_checklist = checklist_of(app, settings);
  detail.theme_id = resolved_theme_id(context.library, settings);
  detail.packet_template_id = resolved_template_id(context.library, settings);
  detail.theme_customization = theme_customization_of(context, settings);
  detail.brand_kit = brand_kit_of(context, project, settings);
  detail.export_settings = export_settings_of(app, settings);
  std::vector<GoalResponse> goals = goals_of(project);
  // Sorted before validate_goals reads them, so the check sees the goals in the order they are
  // answered.
  sort_by_position(goals);
  detail.goals = std::move(goals);
  detail.at_a_glance = _at_a_glance_response(project.at_a_glance);
  detail.data_sheets = data_sheets_of(app, project);
  detail.student_setup_validation = validate_student_setup(setup);
  detail.goals_validation = validate_goals(detail.goals);
  detail.at_a_glance_validation = validate_at_a_glance(detail.at_a_glance);
  detail.data_sheets_validation = validate_data_sheets(detail.data_sheets);
  detail.updated_at = project.project.updated_at;
  return detail;
}

}  // namespace vellora::services
