/*
 * Turns a project's stored settings JSON into typed views, each falling back to the application
 * settings or the library when the stored value is missing, malformed or not known. The public
 * functions parse the settings text anew through `_project_settings` on each call and hand the
 * object to the internal helpers, so nothing here caches parsed settings. The student setup draft
 * is assembled from the student row, service areas, packet versions and settings, with the older
 * single-text forms of accommodations and behavior plan turned into one-record lists.
 * `stored_theme_id` scans the text for the top-level theme id without building the document and
 * keeps the answer per project beside the text it came from.
 */
#include "services/project_settings_views.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <utility>

#include "common/environment.h"
#include "service_rules/naming_rules.h"
#include "services/app_settings.h"
#include "services/brand_kits.h"
#include "services/internal/kept_readings.h"
#include "services/internal/project_settings_views.h"
#include "services/internal/stored_values.h"
#include "services/library_files.h"
#include "services/packet_templates.h"
#include "services/palettes.h"
#include "services/record_lists.h"

namespace vellora::services {
namespace {

using nlohmann::json;
using namespace schemas;
using namespace internal;

// Export modes in the second list are rewritten to this mode before the stored export settings are
// parsed.
inline constexpr std::string_view kZipArchiveMode = "zip_archive";
inline constexpr std::string_view kLegacyExportModes[] = {"multiple_pdfs", "combined_staff_packet"};
// Titles and areas given to the single record built from an older plain-text accommodation or
// behavior plan.
inline constexpr std::string_view kOlderAccommodationArea = "Other";
inline constexpr std::string_view kOlderAccommodationCustomArea = "General";
inline constexpr std::string_view kOlderBehaviorPlanTitle = "Defined Problem Behavior";
inline constexpr std::string_view kUntitledBehaviorSection = "Behavior Plan";

// The limits of the student record's texts.
inline constexpr std::size_t kStudentNameLimit = 200;
inline constexpr std::size_t kInitialsLimit = 12;
inline constexpr std::size_t kGradeLimit = 32;
inline constexpr std::size_t kSchoolLimit = 200;
inline constexpr std::size_t kCaseManagerLimit = 200;
inline constexpr std::size_t kCaseManagerNamePartLimit = 100;
inline constexpr std::size_t kPhoneLimit = 80;
inline constexpr std::size_t kEmailLimit = 200;
inline constexpr std::size_t kCaseManagerNotesLimit = 1000;

// A string is the older form: after trimming it becomes one accommodation with area "Other" and
// custom area "General", and a blank string gives no records. Any other JSON value goes to
// `records_from_list`.
std::vector<AccommodationDraft> accommodations_from_settings(const json& stored) {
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

// A stored sections array wins, even when empty. Otherwise the trimmed plan text becomes one
// section, e.g. plan "  Hits peers " with no array gives one section titled "Defined Problem
// Behavior" with text "Hits peers".
std::vector<BehaviorPlanSectionDraft> behavior_plan_sections_from_settings(
    const json& stored_sections, const json& stored_plan) {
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

// Finds the stored theme id while reading the settings text, without building the document.
// A value that is neither text, a boolean nor null is left to the full reading.
class StoredThemeIdReader : public json::json_sax_t {
 public:
  // `nothing` means no top-level theme_id or a null one, `text` covers strings and booleans, and
  // `other` covers numbers, binary data, objects and arrays.
  enum class Found { nothing, text, other };
  Found found = Found::nothing;
  std::string text;

  // A later null for theme_id resets the finding to nothing, as it would in the parsed document.
  bool null() override { return value(Found::nothing, {}); }
  bool boolean(bool flag) override { return value(Found::text, flag ? "true" : "false"); }
  bool number_integer(number_integer_t) override { return value(Found::other, {}); }
  bool number_unsigned(number_unsigned_t) override { return value(Found::other, {}); }
  bool number_float(number_float_t, const string_t&) override { return value(Found::other, {}); }
  bool string(string_t& item) override { return value(Found::text, std::move(item)); }
  bool binary(binary_t&) override { return value(Found::other, {}); }
  bool start_object(std::size_t) override { return open(); }
  bool end_object() override { return close(); }
  // A top-level array means the document is no object; top-level scalars are caught the same way
  // in `value`.
  bool start_array(std::size_t) override {
    if (depth_ == 0) top_is_object_ = false;
    return open();
  }
  bool end_array() override { return close(); }
  // Only keys of the top-level object (depth 1) can arm the reader; any other key disarms it.
  bool key(string_t& name) override {
    at_theme_id_ = depth_ == 1 && name == "theme_id";
    return true;
  }
  // Returning false stops `sax_parse`, which then returns false, so `read_stored_theme_id` answers
  // no id.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }
  // True only when something was read and the top-level value opened as an object.
  bool top_is_object() const { return top_is_object_ && saw_top_; }

 private:
  // Called for every scalar; at depth 0 the scalar is the whole document, so it is not an object.
  bool value(Found kind, std::string item) {
    if (depth_ == 0) top_is_object_ = false;
    saw_top_ = true;
    if (depth_ == 1 && at_theme_id_) {
      // Of two equal keys the later one holds, as in the parsed document.
      found = kind;
      text = std::move(item);
    }
    at_theme_id_ = false;
    return true;
  }
  // An object or array as the theme_id value is marked `other`; the check comes before the depth
  // rises because that value sits at depth 1.
  bool open() {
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

  // `depth_` is 0 outside the document and 1 inside the top-level object; `at_theme_id_` is set
  // only between the key "theme_id" and its value.
  int depth_ = 0;
  bool at_theme_id_ = false;
  bool saw_top_ = false;
  bool top_is_object_ = true;
};

// Text that fails to parse or is not an object gives no id, as does an empty string. An `other`
// value falls back to the full parse and `text_of`. Example: {"theme_id":"a","theme_id":"b"} gives
// "b", while {"x":{"theme_id":"c"}} gives nothing.
std::optional<std::string> read_stored_theme_id(const models::Project& project) {
  StoredThemeIdReader reader;
  const bool read = json::sax_parse(project.settings_json, &reader);
  if (!read || !reader.top_is_object()) return std::nullopt;
  if (reader.found == StoredThemeIdReader::Found::other)
    return text_of(member(_project_settings(project), "theme_id"));
  if (reader.found == StoredThemeIdReader::Found::nothing || reader.text.empty())
    return std::nullopt;
  return std::move(reader.text);
}

}  // namespace

namespace internal {

// A missing theme id is replaced by the fallback id before `_resolve_theme_id` checks it against
// the library.
std::string resolved_theme_id(const LibraryFiles& library, const json& settings) {
  const std::string stored = text_or(member(settings, "theme_id"), FALLBACK_THEME_ID);
  return _resolve_theme_id(library, stored);
}

// The stored id is kept only when it is among the library's packet templates at this call;
// otherwise the default id is returned without being checked.
std::string resolved_template_id(const LibraryFiles& library, const json& settings) {
  std::string stored = text_or(member(settings, "packet_template_id"), DEFAULT_PACKET_TEMPLATE_ID);
  for (const auto& item : list_packet_templates(library)) {
    if (item.id == stored) return stored;
  }
  return std::string(DEFAULT_PACKET_TEMPLATE_ID);
}

// A stored object that parses as a customization wins. A missing, non-object or unparsable value
// gives the tokens of the resolved theme.
ThemeCustomization theme_customization_of(const ProjectReadContext& context, const json& settings) {
  const json& stored = setting(settings, "theme_customization");
  if (stored.is_object()) {
    if (auto customization = try_parse<ThemeCustomization>(stored)) return *customization;
  }
  return _customization_from_tokens(context.library, resolved_theme_id(context.library, settings));
}

// A stored kit whose id is set and differs from the default kit's id is replaced by the library
// kit of that id, cut down to its `BrandKit` part. If none matches, the stored kit stands. Without
// a usable stored kit, a default kit takes the student's school and the resolved template id.
BrandKit brand_kit_of(const ProjectReadContext& context, const models::LoadedProject& project,
                      const json& settings) {
  const json& stored = setting(settings, "brand_kit");
  if (stored.is_object()) {
    if (auto kit = try_parse<BrandKit>(stored)) {
      if (!kit->id.empty() && kit->id != BrandKit{}.id) {
        for (const auto& item : BrandKits(context.library, context.paths).list_brand_kits()) {
          if (item.id == kit->id) return static_cast<const BrandKit&>(item);
        }
      }
      return *kit;
    }
  }
  BrandKit kit;
  kit.school_name = project.student ? project.student->school.value_or("") : "";
  kit.preferred_cover_style = resolved_template_id(context.library, settings);
  return kit;
}

// A non-object value or one that fails to parse gives the application defaults entirely. The
// legacy mode is rewritten on a copy, so {"export_mode":"multiple_pdfs"} parses as "zip_archive".
// Filename template and page numbering always come from the defaults, whatever is stored.
ExportSettings export_settings_of(const AppSettings& app, const json& settings) {
  const ExportSettings& defaults = app.default_export_settings;
  const json& stored = setting(settings, "export_settings");
  if (!stored.is_object()) return defaults;
  json copy = stored;
  if (const json* mode = member(copy, "export_mode"); mode && mode->is_string()) {
    for (auto legacy : kLegacyExportModes) {
      if (mode->get<std::string>() == legacy) copy["export_mode"] = kZipArchiveMode;
    }
  }
  std::optional<ExportSettings> read = try_parse<ExportSettings>(copy);
  if (!read) return defaults;
  read->filename_template = defaults.filename_template;
  read->show_page_numbers = defaults.show_page_numbers;
  return *read;
}

// Entries are trimmed and blank or non-text ones dropped, e.g. ["  Seat ", "  "] gives ["Seat"].
// If nothing remains, including for a missing or non-array value, the application's default
// checklist is returned.
std::vector<std::string> checklist_of(const AppSettings& app, const json& settings) {
  const json& stored = setting(settings, "observation_checklist");
  std::vector<std::string> items;
  if (stored.is_array()) {
    for (const auto& entry : stored) {
      std::string text = trim_white_space(text_of(&entry).value_or(""));
      if (!text.empty()) items.push_back(std::move(text));
    }
  }
  return items.empty() ? app.default_observation_checklist : items;
}

// The step's draft from the project and its settings.
StudentSetupDraft student_setup_of(const models::LoadedProject& project, const json& settings) {
  StudentSetupDraft draft;
  draft.project_name = project.project.name;
  draft.school_year = project.project.school_year.value_or("");
  if (project.student) {
    const auto& row = *project.student;
    auto& student = draft.student;
    // Each text is cut to its limit so stored values longer than the student record allows still
    // make a valid draft.
    student.name = cut(student_name_of(project.student), kStudentNameLimit);
    student.initials = cut(row.initials.value_or(""), kInitialsLimit);
    student.grade = cut(row.grade.value_or(""), kGradeLimit);
    student.school = cut(row.school.value_or(""), kSchoolLimit);
    student.case_manager = cut(case_manager_name_of(project.student), kCaseManagerLimit);
    student.case_manager_first_name =
        cut(row.case_manager_first_name.value_or(""), kCaseManagerNamePartLimit);
    student.case_manager_last_name =
        cut(row.case_manager_last_name.value_or(""), kCaseManagerNamePartLimit);
    student.case_manager_phone = cut(row.case_manager_phone.value_or(""), kPhoneLimit);
    student.case_manager_email = cut(row.case_manager_email.value_or(""), kEmailLimit);
    student.case_manager_notes = cut(row.case_manager_notes.value_or(""), kCaseManagerNotesLimit);
    student.iep_end_date = row.iep_end_date;
  }
  // Service areas are copied and then sorted by their position field, not kept in load order.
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
  draft.accommodations = accommodations_from_settings(setting(settings, "accommodations"));
  draft.accommodations_parent_strengths_enabled =
      flag_of(member(settings, "accommodations_parent_strengths_enabled"), false);
  draft.accommodations_parent_strengths =
      text_or(member(settings, "accommodations_parent_strengths"));
  // The stored plan text serves both as the fallback section and as the fallback joined text.
  const json& stored_plan = setting(settings, "behavior_plan");
  draft.behavior_plan_sections = behavior_plan_sections_from_settings(
      setting(settings, "behavior_plan_sections"), stored_plan);
  draft.behavior_plan = _behavior_plan_text(draft.behavior_plan_sections, stored_plan);
  draft.related_service_providers = records_from_list<RelatedServiceProviderDraft>(
      setting(settings, "related_service_providers"));
  return draft;
}

// Only name, grade, IEP end date and service-area names are filled from the summary rows; every
// other field keeps its default.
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

// The static store is shared by every call for every project; the reader runs only when `kept` has
// no reading for this id and text.
std::optional<std::string> stored_theme_id(const models::Project& project) {
  static KeptReadings<std::optional<std::string>> kept;
  return kept.get(project.id, project.settings_json, [&] { return read_stored_theme_id(project); });
}

std::string student_name_of(const std::optional<models::Student>& student) {
  if (!student) return {};
  return join_name_parts(student->first_name, student->last_name);
}

// The joined first and last names win; when both are empty, the stored case-manager text is used,
// or an empty string.
std::string case_manager_name_of(const std::optional<models::Student>& student) {
  if (!student) return {};
  std::string name =
      join_name_parts(student->case_manager_first_name, student->case_manager_last_name);
  return name.empty() ? student->case_manager.value_or("") : name;
}

}  // namespace internal

// Text that parses to something other than an object, e.g. "[1]", reads as an empty object.
nlohmann::json _project_settings(const models::Project& project) {
  json settings = parse_object(project.settings_json, json::object());
  if (!settings.is_object()) return json::object();
  return settings;
}

// Keys are replaced whole, not merged: stored {"brand_kit":{"a":1},"x":2} with changes
// {"brand_kit":{"b":2}} gives {"brand_kit":{"b":2},"x":2}.
nlohmann::json _settings_with(const models::LoadedProject& project, const nlohmann::json& changes) {
  json settings = _project_settings(project.project);
  for (const auto& [key, value] : changes.items()) settings[key] = value;
  return settings;
}

std::string _theme_id(const ProjectReadContext& context, const models::LoadedProject& project) {
  return resolved_theme_id(context.library, _project_settings(project.project));
}

std::string _packet_template_id(const ProjectReadContext& context,
                                const models::LoadedProject& project) {
  return resolved_template_id(context.library, _project_settings(project.project));
}

BrandKit _brand_kit(const ProjectReadContext& context, const models::LoadedProject& project) {
  return brand_kit_of(context, project, _project_settings(project.project));
}

ExportSettings _export_settings(const ProjectReadContext& context,
                                const models::LoadedProject& project) {
  return export_settings_of(*_shared_app_settings(context.library),
                            _project_settings(project.project));
}

std::vector<std::string> _observation_checklist(const ProjectReadContext& context,
                                                const models::LoadedProject& project) {
  return checklist_of(*_shared_app_settings(context.library), _project_settings(project.project));
}

// A value given in the request overrides the project's stored export setting; otherwise the
// detail's setting applies.
bool _three_hole_punch_for_request(const ProjectDetail& detail, const ExportRequest& request) {
  return request.three_hole_punch.value_or(detail.export_settings.three_hole_punch);
}

std::string _three_hole_punch_mode_for_request(const ProjectDetail& detail,
                                               const ExportRequest& request) {
  return request.three_hole_punch_mode.value_or(detail.export_settings.three_hole_punch_mode);
}

bool _show_page_numbers_for_detail(const ProjectDetail& detail) {
  return detail.export_settings.show_page_numbers;
}

// Sections are sorted by position on a copy, blank-text sections are skipped, untitled ones get
// "Behavior Plan", and sections are joined with a blank line. Example: {pos 2, "Goal", "b"} and
// {pos 1, "", "a"} give "Behavior Plan\na\n\nGoal\nb". With no text at all, the stored plan string
// is returned untrimmed, or an empty string.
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

// Parses the settings once and builds the draft from the full loaded project.
StudentSetupDraft _student_setup_from_model(const models::LoadedProject& project) {
  return student_setup_of(project, _project_settings(project.project));
}

}  // namespace vellora::services
