/*
 * Reads and saves the application settings. Reading parses the stored document and falls back to
 * the catalogue's defaults when it is empty or does not parse, then fills empty lists, rebuilds
 * the packet-page lists and packet versions, and checks the theme and template ids against the
 * library files; the result is cached against the documents it came from. Saving runs the same
 * page, version and library repairs, trims and drops blank entries more strictly, renumbers the
 * data-sheet templates, and writes the record it answers.
 */
#include "services/app_settings.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <tuple>

#include <nlohmann/json.hpp>

#include "common/environment.h"
#include "service_rules/catalogue.h"
#include "services/library_files.h"
#include "services/packet_templates.h"
#include "services/palettes.h"
#include "services/record_lists.h"
#include "text/unicode_case.h"
#include "text/utf8.h"

namespace vellora::services {
namespace {

using schemas::AppSettings;
using schemas::PacketPageDraft;
using schemas::PacketVersionDraft;

// With the 1-based place of an entry, the key of an entry whose audience or name gives no slug, as
// "packet_3".
constexpr std::string_view kPacketKeyPrefix = "packet_";
constexpr char kSlugSeparator = '_';
// The longest audience key that a packet version record accepts.
constexpr std::size_t kAudienceKeyLimit = 120;
// Repeated keys are numbered from this.
constexpr int kFirstRepeatNumber = 2;

// The first `limit` characters of the key, so that a key from a long name still fits.
std::string shortened(const std::string& key, std::size_t limit) {
  return text::truncate_code_points(key, limit);
}

// With "substitute" already kept, tries "substitute_2", then "substitute_3", and so on; the base
// is cut by the suffix's length each time so the numbered key still stays within
// kAudienceKeyLimit.
std::string unique_key(const std::string& base, const std::vector<PacketVersionDraft>& kept) {
  const auto taken = [&](const std::string& key) {
    return std::ranges::any_of(kept, [&](const auto& version) { return version.audience == key; });
  };
  std::string key = shortened(base, kAudienceKeyLimit);
  for (int number = kFirstRepeatNumber; taken(key); ++number) {
    const std::string suffix = std::string(1, kSlugSeparator) + std::to_string(number);
    key = shortened(base, kAudienceKeyLimit - suffix.size()) + suffix;
  }
  return key;
}

// ---- The repairs shared by reading and saving

std::vector<PacketPageDraft> standard_pages() {
  return _default_packet_pages_from(DEFAULT_PACKET_PAGES);
}

void merge_page_lists(AppSettings& settings) {
  // An empty default list becomes the standard pages; a stored one gets any missing standard page
  // put back.
  settings.default_packet_pages = settings.default_packet_pages.empty()
                                      ? standard_pages()
                                      : _merge_default_packet_pages(settings.default_packet_pages);
  // The audience lists are merged against the default list just repaired, so that list must be
  // done first; lists under a blank key are dropped, while other keys are kept untrimmed.
  schemas::TextMap<std::vector<PacketPageDraft>> by_audience;
  for (const auto& [key, pages] : settings.default_packet_pages_by_audience) {
    if (trim_white_space(key).empty()) continue;
    by_audience[key] = _merge_default_packet_pages(pages, settings.default_packet_pages);
  }
  settings.default_packet_pages_by_audience = std::move(by_audience);
}

void resolve_library_ids(const LibraryFiles& files, AppSettings& settings) {
  settings.default_theme_id = _resolve_theme_id(files, settings.default_theme_id);
  // A hidden built-in template may stay the default of new projects.
  if (!_template_library_item(files, settings.default_packet_template_id))
    settings.default_packet_template_id = DEFAULT_PACKET_TEMPLATE_ID;
}

void default_when_empty(std::string& text, std::string_view fallback) {
  if (text.empty()) text = fallback;
}

void default_when_blank(std::string& text, std::string_view fallback) {
  // Trimmed first, so a text of only spaces takes the default and surrounding spaces are dropped
  // from any other.
  text = trim_white_space(text);
  default_when_empty(text, fallback);
}

// The four accommodations texts, each repaired against its default.
void repair_accommodations_texts(AppSettings& settings, const AppSettings& defaults,
                                 void (*repair)(std::string&, std::string_view)) {
  // Reading passes default_when_empty and saving default_when_blank, so only saving trims these
  // texts.
  repair(settings.accommodations_teacher_note, defaults.accommodations_teacher_note);
  repair(settings.accommodations_teacher_note_title, defaults.accommodations_teacher_note_title);
  repair(settings.accommodations_signature_page_title,
         defaults.accommodations_signature_page_title);
  repair(settings.accommodations_signature_page_note, defaults.accommodations_signature_page_note);
}

}  // namespace

std::string _audience_slug(std::string_view text, std::string_view fallback) {
  std::u32string slug;
  for (const char32_t code : text::code_points_of(trim_white_space(text))) {
    const char32_t mapped =
        text::is_letter_or_digit(code) ? text::lower_code_point(code) : kSlugSeparator;
    // A separator is skipped at the start and after another, so a run of spaces and punctuation
    // becomes one "_"; "Gen. Ed." gives "gen_ed" once the trailing one is removed below.
    if (mapped == kSlugSeparator && (slug.empty() || slug.back() == kSlugSeparator)) continue;
    slug.push_back(mapped);
  }
  while (!slug.empty() && slug.back() == kSlugSeparator) slug.pop_back();
  if (slug.empty()) return std::string(fallback);
  return text::utf8_of(slug);
}

std::vector<PacketVersionDraft> _normalize_packet_version_options(
    const std::vector<PacketVersionDraft>& values) {
  std::vector<PacketVersionDraft> kept;
  // The index counts dropped entries too, so the fallback key keeps the entry's place in the given
  // list.
  for (std::size_t index = 0; index < values.size(); ++index) {
    const PacketVersionDraft& entry = values[index];
    std::string name = trim_white_space(entry.name);
    if (name.empty()) continue;
    const std::string fallback = std::string(kPacketKeyPrefix) + std::to_string(index + 1);
    // An audience that is present but gives no slug, such as " - ", takes the numbered fallback,
    // not the name's slug; the name is used only when the audience is empty.
    const std::string base =
        _audience_slug(entry.audience.empty() ? name : entry.audience, fallback);
    std::string key = unique_key(base, kept);
    // The id is carried over unchanged; only name and audience are rewritten.
    kept.push_back({.id = entry.id, .name = std::move(name), .audience = std::move(key)});
  }
  if (kept.empty()) {
    // An all-blank list becomes a single version for the first audience, "Case Manager".
    kept.push_back({.id = std::nullopt,
                    .name = std::string(AUDIENCE_LABELS.front().label),
                    .audience = std::string(AUDIENCE_LABELS.front().key)});
  }
  return kept;
}

namespace {

AppSettings repaired_app_settings(const LibraryFiles& files, const nlohmann::json& stored) {
  // An empty document, whether null, an empty object or an empty array, reads as the defaults, as
  // does one that does not parse as a whole.
  if (stored.empty()) return _app_settings_default();
  std::optional<AppSettings> read = schemas::try_parse<AppSettings>(stored);
  if (!read) return _app_settings_default();
  AppSettings& settings = *read;
  const AppSettings defaults = _app_settings_default();

  merge_page_lists(settings);
  // Unlike saving, reading leaves checklist items untrimmed and only refills an empty list.
  if (settings.default_observation_checklist.empty())
    settings.default_observation_checklist = defaults.default_observation_checklist;
  // Normalised after the refill, so the default versions go through the same keying.
  if (settings.packet_versions.empty()) settings.packet_versions = defaults.packet_versions;
  settings.packet_versions = _normalize_packet_version_options(settings.packet_versions);
  // Only the empty text is repaired on reading: a text of spaces is the user's.
  repair_accommodations_texts(settings, defaults, default_when_empty);
  if (settings.default_data_sheet_columns.empty())
    settings.default_data_sheet_columns = defaults.default_data_sheet_columns;
  if (settings.data_sheet_templates.empty())
    settings.data_sheet_templates = defaults.data_sheet_templates;
  resolve_library_ids(files, settings);
  return settings;
}

}  // namespace

AppSettings get_app_settings(const LibraryFiles& files) {
  return *_shared_app_settings(files);
}

std::shared_ptr<const AppSettings> _shared_app_settings(const LibraryFiles& files) {
  // The repair reads the palette and template files too; the last answer is kept beside the
  // three documents that it came from and reused while none of the files changed. A list asks
  // for it once a listed project, so the request threads share the check.
  using Sources =
      std::tuple<std::shared_ptr<const nlohmann::json>, std::shared_ptr<const nlohmann::json>,
                 std::shared_ptr<const nlohmann::json>>;
  static std::shared_mutex mutex;
  static Sources kept_sources;
  static std::shared_ptr<const AppSettings> kept;
  Sources sources{files.document(kAppSettingsFile), files.document(kThemesFile),
                  files.document(kTemplatesFile)};
  {
    std::shared_lock guard(mutex);
    // The documents are compared as pointers, so the cached answer is reused only while the
    // library files hand back the same loaded documents. The repair runs outside the lock; two
    // threads that miss together each build, and the later one's answer is kept.
    if (kept && sources == kept_sources) return kept;
  }
  auto built =
      std::make_shared<const AppSettings>(repaired_app_settings(files, *std::get<0>(sources)));
  std::unique_lock guard(mutex);
  kept_sources = std::move(sources);
  kept = built;
  return built;
}

AppSettings save_app_settings(const LibraryFiles& files, AppSettings value) {
  const AppSettings defaults = _app_settings_default();
  resolve_library_ids(files, value);
  merge_page_lists(value);

  // Each item is trimmed in place and dropped when that leaves it empty; an emptied list then
  // takes the defaults.
  std::erase_if(value.default_observation_checklist, [](std::string& item) {
    item = trim_white_space(item);
    return item.empty();
  });
  if (value.default_observation_checklist.empty())
    value.default_observation_checklist = defaults.default_observation_checklist;

  if (value.packet_versions.empty()) value.packet_versions = defaults.packet_versions;
  value.packet_versions = _normalize_packet_version_options(value.packet_versions);

  repair_accommodations_texts(value, defaults, default_when_blank);

  if (value.default_data_sheet_columns.empty())
    value.default_data_sheet_columns = defaults.default_data_sheet_columns;
  // Columns are sorted but keep their stored positions; only templates are renumbered below.
  sort_by_position(value.default_data_sheet_columns);

  // A template goes only when both its title and its template name are blank.
  std::erase_if(value.data_sheet_templates, [](const schemas::DataSheetDraft& sheet) {
    return trim_white_space(sheet.title).empty() && trim_white_space(sheet.template_name).empty();
  });
  sort_by_position(value.data_sheet_templates);
  for (std::size_t index = 0; index < value.data_sheet_templates.size(); ++index) {
    auto& sheet = value.data_sheet_templates[index];
    // Positions restart at 0 after the sort, so gaps and repeats in stored positions disappear.
    sheet.position = static_cast<std::int64_t>(index);
    sheet.goal_ids.clear();
    // A template without columns takes the catalogue's default columns, those in `defaults`.
    if (sheet.columns.empty()) sheet.columns = defaults.default_data_sheet_columns;
    sort_by_position(sheet.columns);
    sheet.template_name = trim_white_space(sheet.template_name);
    if (sheet.template_name.empty()) sheet.template_name = trim_white_space(sheet.title);
    sheet.is_template = true;
    sheet.is_observation_form = false;
  }
  // Checked after the loop, so the default templates are not renumbered or rewritten.
  if (value.data_sheet_templates.empty())
    value.data_sheet_templates = defaults.data_sheet_templates;

  sort_by_position(value.service_area_presets);

  files.write_library(kAppSettingsFile, schemas::to_json(value));
  return value;
}

}  // namespace vellora::services
