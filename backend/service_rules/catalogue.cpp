/*
 * Builds the default settings a fresh install starts from, and merges stored packet page lists
 * with the default pages. Static tables of entries (pages, columns, preset names) are turned into
 * draft records whose positions are their indexes in the table. The detail builders make the
 * packet versions, service area presets, column drafts and data sheet templates, and
 * _app_settings_default assembles an AppSettings from the DEFAULT_ constants.
 * _merge_default_packet_pages takes a user's list, puts back each default page it lacks, then
 * renumbers.
 */
#include "service_rules/catalogue.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace vellora::services {
namespace {

using schemas::DataSheetColumnDraft;
using schemas::DataSheetDraft;
using schemas::PacketPageDraft;

// Palette and packet template that new settings start from; both always exist in the library.
constexpr std::string_view kDefaultThemeId = "teacher_friendly";
constexpr std::string_view kDefaultPacketTemplateId = "modern_professional";
// Matches the first entry of SIGNATURE_LINE_LAYOUTS and the member default in AppSettings.
constexpr std::string_view kDefaultSignatureLineLayout = "teacher_coach_date";

constexpr std::array<std::string_view, 5> kServiceAreaPresetNames{
    "Reading", "Math", "Written Expression", "Social/Emotional/Behavioral",
    "Self-Help/Independence"};

// The frequency template's own columns; the skill probe template uses DEFAULT_DATA_SHEET_COLUMNS
// instead.
constexpr std::array<DataSheetColumnEntry, 4> kFrequencyTrackerColumns{{
    {"date", "Date", "date"},
    {"activity", "Activity / Setting", "text"},
    {"count", "Count", "number"},
    {"notes", "Notes", "notes"},
}};

// Positions follow entry order, taken from the count already pushed: four entries get 0, 1, 2, 3.
std::vector<DataSheetColumnDraft> column_drafts(std::span<const DataSheetColumnEntry> entries) {
  std::vector<DataSheetColumnDraft> columns;
  columns.reserve(entries.size());
  for (const auto& entry : entries) {
    DataSheetColumnDraft column;
    column.id = entry.id;
    column.title = entry.title;
    column.column_type = entry.column_type;
    column.position = static_cast<std::int64_t>(columns.size());
    columns.push_back(std::move(column));
  }
  return columns;
}

// template_name copies the title, and every template starts with one blank instance, marked as a
// template and not an observation form.
DataSheetDraft data_sheet_template(std::string_view id, std::string_view title,
                                   std::string_view sheet_type, std::string_view schedule,
                                   std::vector<DataSheetColumnDraft> columns,
                                   std::string_view notes, std::int64_t position) {
  DataSheetDraft sheet;
  sheet.id = std::string(id);
  sheet.title = title;
  sheet.sheet_type = std::string(sheet_type);
  sheet.collection_schedule = schedule;
  sheet.blank_instance_count = 1;
  sheet.columns = std::move(columns);
  sheet.notes = notes;
  sheet.template_name = title;
  sheet.is_template = true;
  sheet.is_observation_form = false;
  sheet.position = position;
  return sheet;
}

// Compares ids only, so a page the user renamed or disabled still counts as present.
bool holds_page(const std::vector<PacketPageDraft>& pages, const std::string& id) {
  return std::ranges::any_of(pages, [&](const PacketPageDraft& page) { return page.id == id; });
}

}  // namespace

namespace detail {

// One version for each AUDIENCE_LABELS entry, in its order, named by the label and with no id.
std::vector<schemas::PacketVersionDraft> build_default_packet_version_options() {
  std::vector<schemas::PacketVersionDraft> versions;
  for (const auto& [key, label] : AUDIENCE_LABELS) {
    versions.push_back(
        {.id = std::nullopt, .name = std::string(label), .audience = std::string(key)});
  }
  return versions;
}

std::vector<schemas::ServiceAreaDraft> build_default_service_area_presets() {
  std::vector<schemas::ServiceAreaDraft> presets;
  for (const auto name : kServiceAreaPresetNames) {
    schemas::ServiceAreaDraft preset;
    preset.name = name;
    preset.position = static_cast<std::int64_t>(presets.size());
    presets.push_back(std::move(preset));
  }
  return presets;
}

std::vector<DataSheetColumnDraft> build_default_data_sheet_column_drafts() {
  return column_drafts(DEFAULT_DATA_SHEET_COLUMNS);
}

std::vector<DataSheetDraft> build_default_data_sheet_templates() {
  return {
      data_sheet_template("template_trial_probe", "Skill Probe", "trial_count", "Weekly",
                          column_drafts(DEFAULT_DATA_SHEET_COLUMNS),
                          "Use one row per probe or trial.", 0),
      data_sheet_template("template_frequency", "Frequency Tracker", "frequency", "Daily",
                          column_drafts(kFrequencyTrackerColumns),
                          "Track frequency across settings or instructional blocks.", 1),
  };
}

}  // namespace detail

// Every field is set even where the member default agrees, so this function alone fixes the
// defaults; the by-audience page map stays empty and the profile blank.
schemas::AppSettings _app_settings_default() {
  schemas::AppSettings settings;
  settings.terminology_preference = std::nullopt;
  settings.default_school_year.clear();
  settings.default_theme_id = kDefaultThemeId;
  settings.default_packet_template_id = kDefaultPacketTemplateId;
  settings.default_export_settings = schemas::ExportSettings{};
  settings.packet_versions = DEFAULT_PACKET_VERSION_OPTIONS;
  settings.default_packet_pages = _default_packet_pages_from(DEFAULT_PACKET_PAGES);
  settings.default_packet_pages_by_audience.clear();
  settings.default_observation_checklist.assign(DEFAULT_OBSERVATION_CHECKLIST.begin(),
                                                DEFAULT_OBSERVATION_CHECKLIST.end());
  settings.accommodations_teacher_note_enabled = true;
  settings.accommodations_teacher_note_title = DEFAULT_ACCOMMODATIONS_TEACHER_NOTE_TITLE;
  settings.accommodations_teacher_note = DEFAULT_ACCOMMODATIONS_TEACHER_NOTE;
  settings.accommodations_signature_page_enabled = false;
  settings.accommodations_signature_page_title = DEFAULT_ACCOMMODATIONS_SIGNATURE_PAGE_TITLE;
  settings.accommodations_signature_page_note = DEFAULT_ACCOMMODATIONS_SIGNATURE_NOTE;
  settings.accommodations_signature_line_layout = kDefaultSignatureLineLayout;
  settings.default_data_sheet_columns = DEFAULT_DATA_SHEET_COLUMN_DRAFTS;
  settings.data_sheet_templates = DEFAULT_DATA_SHEET_TEMPLATES;
  settings.service_area_presets = DEFAULT_SERVICE_AREA_PRESETS;
  settings.case_manager_profile = schemas::CaseManagerProfile{};
  return settings;
}

// Each default page starts enabled, positioned by its index in the table.
std::vector<PacketPageDraft> _default_packet_pages_from(std::span<const PacketPageEntry> pages) {
  std::vector<PacketPageDraft> drafts;
  drafts.reserve(pages.size());
  for (const auto& entry : pages) {
    PacketPageDraft page;
    page.id = entry.id;
    page.title = entry.title;
    page.page_type = entry.page_type;
    page.enabled = true;
    page.position = static_cast<std::int64_t>(drafts.size());
    drafts.push_back(std::move(page));
  }
  return drafts;
}

std::vector<PacketPageDraft> _merge_default_packet_pages(
    const std::vector<PacketPageDraft>& pages, const std::vector<PacketPageDraft>& default_pages) {
  // standard_pages lives in this scope so that defaults, a reference that may point to it, stays
  // valid through the loop; an empty default list means the built-in pages.
  std::vector<PacketPageDraft> standard_pages;
  if (default_pages.empty()) standard_pages = _default_packet_pages_from(DEFAULT_PACKET_PAGES);
  const auto& defaults = default_pages.empty() ? standard_pages : default_pages;

  // Ids are checked against merged, not pages, so a default id listed twice is put back only once;
  // pages whose ids no default has are kept.
  std::vector<PacketPageDraft> merged = pages;
  for (auto missing = defaults.begin(); missing != defaults.end(); ++missing) {
    if (holds_page(merged, missing->id)) continue;
    // A missing page goes right after the last page of the list that comes before it among the
    // defaults, so it keeps its place relative to the standard pages around it.
    const auto comes_earlier = [&](const PacketPageDraft& page) {
      return std::any_of(defaults.begin(), missing,
                         [&](const PacketPageDraft& earlier) { return earlier.id == page.id; });
    };
    // With defaults A, B, C and pages [A, C], missing B finds A as the last earlier default in
    // merged and goes between A and C. A missing page with no earlier default present goes at the
    // end.
    const auto predecessor = std::find_if(merged.rbegin(), merged.rend(), comes_earlier);
    // base() of a reverse position is the place just after the page found.
    const auto place = predecessor == merged.rend() ? merged.end() : predecessor.base();
    merged.insert(place, *missing);
  }

  // Inserted pages keep the positions they had among the defaults. The stable sort orders by that
  // number, keeping list order among equal ones, and the loop renumbers: A 0, C 1 and inserted B 1
  // stay in the order A, B, C and become 0, 1, 2.
  std::ranges::stable_sort(merged, {}, &PacketPageDraft::position);
  for (std::size_t index = 0; index < merged.size(); ++index) {
    merged[index].position = static_cast<std::int64_t>(index);
  }
  return merged;
}

}  // namespace vellora::services
