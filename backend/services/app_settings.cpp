#include "services/app_settings.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <optional>

#include <nlohmann/json.hpp>

#include "environment.h"
#include "services/catalogue.h"
#include "services/library_files.h"
#include "services/packet_templates.h"
#include "services/palettes.h"

namespace vellora::services {
namespace {

using schemas::AppSettings;
using schemas::PacketPageDraft;
using schemas::PacketVersionDraft;

constexpr std::string_view kPacketKeyPrefix = "packet_";
constexpr char kSlugSeparator = '_';
// The longest audience key that a packet version record accepts.
constexpr std::size_t kAudienceKeyLimit = 120;
// Repeated keys are numbered from this.
constexpr int kFirstRepeatNumber = 2;

// ---- UTF-8 in and out, for the slug's per-character rule

std::u32string decode_utf8(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    char32_t code = lead;
    if (lead >= 0xF0) {
      length = 4;
      code = lead & 0x07;
    } else if (lead >= 0xE0) {
      length = 3;
      code = lead & 0x0F;
    } else if (lead >= 0xC0) {
      length = 2;
      code = lead & 0x1F;
    }
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k) {
      code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    out.push_back(code);
    i += length;
  }
  return out;
}

std::string encode_utf8(std::u32string_view text) {
  std::string out;
  for (const char32_t code : text) {
    if (code < 0x80) {
      out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (code >> 6)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (code >> 12)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (code >> 18)));
      out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }
  return out;
}

// Character classes of every script come from the C library's UTF-8 locale, held as an object
// so that no thread's global locale changes.
locale_t unicode_ctype() {
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return locale;
}

bool is_letter_or_digit(char32_t code) {
  if (code < 0x80)
    return (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z') ||
           (code >= '0' && code <= '9');
  const locale_t locale = unicode_ctype();
  return locale != static_cast<locale_t>(0) && iswalnum_l(static_cast<wint_t>(code), locale) != 0;
}

char32_t to_lower(char32_t code) {
  if (code < 0x80) return (code >= 'A' && code <= 'Z') ? code + ('a' - 'A') : code;
  const locale_t locale = unicode_ctype();
  if (locale == static_cast<locale_t>(0)) return code;
  return static_cast<char32_t>(towlower_l(static_cast<wint_t>(code), locale));
}

// The first `limit` characters of the key, so that a key from a long name still fits.
std::string shortened(const std::string& key, std::size_t limit) {
  const std::u32string characters = decode_utf8(key);
  if (characters.size() <= limit) return key;
  return encode_utf8(std::u32string_view(characters).substr(0, limit));
}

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
  settings.default_packet_pages = settings.default_packet_pages.empty()
                                      ? standard_pages()
                                      : _merge_default_packet_pages(settings.default_packet_pages);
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
  text = trim_white_space(text);
  default_when_empty(text, fallback);
}

// The four accommodations texts, each repaired against its default.
void repair_accommodations_texts(AppSettings& settings, const AppSettings& defaults,
                                 void (*repair)(std::string&, std::string_view)) {
  repair(settings.accommodations_teacher_note, defaults.accommodations_teacher_note);
  repair(settings.accommodations_teacher_note_title, defaults.accommodations_teacher_note_title);
  repair(settings.accommodations_signature_page_title,
         defaults.accommodations_signature_page_title);
  repair(settings.accommodations_signature_page_note, defaults.accommodations_signature_page_note);
}

template <class T>
void stable_sort_by_position(std::vector<T>& rows) {
  std::ranges::stable_sort(rows, {}, &T::position);
}

}  // namespace

std::string _audience_slug(std::string_view text, std::string_view fallback) {
  std::u32string slug;
  for (const char32_t code : decode_utf8(trim_white_space(text))) {
    const char32_t mapped = is_letter_or_digit(code) ? to_lower(code) : kSlugSeparator;
    if (mapped == kSlugSeparator && (slug.empty() || slug.back() == kSlugSeparator)) continue;
    slug.push_back(mapped);
  }
  while (!slug.empty() && slug.back() == kSlugSeparator) slug.pop_back();
  if (slug.empty()) return std::string(fallback);
  return encode_utf8(slug);
}

std::vector<PacketVersionDraft> _normalize_packet_version_options(
    const std::vector<PacketVersionDraft>& values) {
  std::vector<PacketVersionDraft> kept;
  for (std::size_t index = 0; index < values.size(); ++index) {
    const PacketVersionDraft& entry = values[index];
    std::string name = trim_white_space(entry.name);
    if (name.empty()) continue;
    const std::string fallback = std::string(kPacketKeyPrefix) + std::to_string(index + 1);
    const std::string base =
        _audience_slug(entry.audience.empty() ? name : entry.audience, fallback);
    std::string key = unique_key(base, kept);
    kept.push_back({.id = entry.id, .name = std::move(name), .audience = std::move(key)});
  }
  if (kept.empty()) {
    kept.push_back({.id = std::nullopt,
                    .name = std::string(AUDIENCE_LABELS.front().label),
                    .audience = std::string(AUDIENCE_LABELS.front().key)});
  }
  return kept;
}

AppSettings get_app_settings(const LibraryFiles& files) {
  const nlohmann::json stored = files.read_library(kAppSettingsFile);
  if (stored.empty()) return _app_settings_default();
  std::optional<AppSettings> read = schemas::try_parse<AppSettings>(stored);
  if (!read) return _app_settings_default();
  AppSettings& settings = *read;
  const AppSettings defaults = _app_settings_default();

  merge_page_lists(settings);
  if (settings.default_observation_checklist.empty())
    settings.default_observation_checklist = defaults.default_observation_checklist;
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

AppSettings save_app_settings(const LibraryFiles& files, AppSettings value) {
  const AppSettings defaults = _app_settings_default();
  resolve_library_ids(files, value);
  merge_page_lists(value);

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
  stable_sort_by_position(value.default_data_sheet_columns);

  std::erase_if(value.data_sheet_templates, [](const schemas::DataSheetDraft& sheet) {
    return trim_white_space(sheet.title).empty() && trim_white_space(sheet.template_name).empty();
  });
  stable_sort_by_position(value.data_sheet_templates);
  for (std::size_t index = 0; index < value.data_sheet_templates.size(); ++index) {
    auto& sheet = value.data_sheet_templates[index];
    sheet.position = static_cast<std::int64_t>(index);
    sheet.goal_ids.clear();
    if (sheet.columns.empty()) sheet.columns = defaults.default_data_sheet_columns;
    stable_sort_by_position(sheet.columns);
    sheet.template_name = trim_white_space(sheet.template_name);
    if (sheet.template_name.empty()) sheet.template_name = trim_white_space(sheet.title);
    sheet.is_template = true;
    sheet.is_observation_form = false;
  }
  if (value.data_sheet_templates.empty())
    value.data_sheet_templates = defaults.data_sheet_templates;

  stable_sort_by_position(value.service_area_presets);

  files.write_library(kAppSettingsFile, schemas::to_json(value));
  return value;
}

}  // namespace vellora::services
