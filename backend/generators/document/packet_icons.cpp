/*
 * Sorts free-text service-area names into colour classes, colour keys, icon keys and fallback
 * letters by lower-casing them and looking for keywords. It also picks an icon colour from the
 * theme's defaults, the customization and its aliases. At the end, _svg_icon_source reads and
 * cleans a file, _svg_icon_data_uri base64-encodes it, and _svg_icon_img wraps it in an <img>; an
 * empty string means an unreadable file at every step. The underscore entry points forward to the
 * shared packet_icon_library, which calls back into that chain. Each sorter tries its keywords in
 * its own order, so a name that hits several keywords can land in a different category in each.
 */
#include "generators/document/packet_icons.h"

#include <array>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "generators/document/base64.h"
#include "generators/document/css_escape.h"
#include "generators/document/packet_icon_library.h"
#include "generators/document/svg_icon_cleaning.h"
#include "service_rules/builtin_palettes.h"
#include "service_rules/catalogue.h"
#include "text/css_colour.h"
#include "text/html_escape.h"
#include "text/unicode_case.h"
#include "text/utf8.h"

namespace vellora::generators {
namespace {

constexpr std::string_view kLastFallbackColor = "#2563EB";
constexpr std::string_view kSvgDataUriPrefix = "data:image/svg+xml;base64,";

// Customization keys that name a colour key in another spelling.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kColorKeyAliases{{
    {"Speech-Language", "Speech/Language"},
    {"Social/Emotional/Behavioral", "S/E/B"},
    {"Self-Help/Independence", "SH/I"},
}};

// A plain substring search: a word matches anywhere, including inside a longer word.
bool contains_any(std::string_view text, std::initializer_list<std::string_view> words) {
  for (const std::string_view word : words) {
    if (text.find(word) != std::string_view::npos) return true;
  }
  return false;
}

// Lower case, every run of characters other than a-z and 0-9 as one space, trimmed.
std::string normalized_name(std::string_view name) {
  // Example: "S/E/B" becomes "s e b" and "Self-Help/Independence" becomes "self help
  // independence".
  std::string out;
  bool pending_space = false;
  for (const char c : text::lower_case(name)) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      // The check on out keeps leading separators from adding a space, and a pending space at the
      // end is never written, so the result comes out trimmed.
      if (pending_space && !out.empty()) out += ' ';
      pending_space = false;
      out += c;
    } else {
      pending_space = true;
    }
  }
  return out;
}

bool is_written_expression(std::string_view text) {
  return contains_any(text, {"writing", "written", "expression"});
}
bool is_speech_or_language(std::string_view text) {
  return contains_any(text, {"speech", "language"});
}
bool is_communication(std::string_view text) {
  return text.find("communication") != std::string_view::npos;
}
bool is_social_emotional_behavioral(std::string_view text) {
  return contains_any(text, {"social", "emotional", "behavior"});
}
bool is_self_help_independence(std::string_view text) {
  return contains_any(text, {"self", "independence", "independent"});
}

std::optional<std::string> read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  // Checked before the regular-file test, so a read that fails partway gives nothing rather than
  // partial content.
  if (in.bad()) return std::nullopt;
  // A folder opens but yields nothing readable.
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
  return std::move(content).str();
}

}  // namespace

std::string _domain_class(std::string_view name) {
  // Works on the lowered name, not the normalized one; anything that is neither writing nor
  // speech, such as "Reading", is blue.
  const std::string lowered = text::lower_case(name);
  if (is_written_expression(lowered)) return "green";
  if (is_speech_or_language(lowered) || is_communication(lowered)) return "purple";
  return "blue";
}

std::string _service_area_color_key(std::string_view name) {
  const std::string normalized = normalized_name(name);
  // Math is tested before reading, so "Math and Reading" maps to "Math".
  if (normalized.find("math") != std::string::npos) return "Math";
  if (normalized.find("read") != std::string::npos) return "Reading";
  if (is_written_expression(normalized)) return "Written Expression";
  // The exact forms catch abbreviations with no keyword: "SEB" normalizes to "seb" and "S.E.B." to
  // "s e b".
  if (is_social_emotional_behavioral(normalized) || normalized == "seb" || normalized == "s e b")
    return "S/E/B";
  if (is_self_help_independence(normalized) || normalized == "shi" || normalized == "sh i")
    return "SH/I";
  if (is_communication(normalized)) return "Communication";
  if (is_speech_or_language(normalized)) return "Speech/Language";
  // Returning the name itself lets a customization keyed by a custom area name still match.
  return std::string(name);
}

std::string _service_area_icon_color(
    std::string_view name, const std::optional<schemas::ThemeCustomization>& customization,
    std::string_view theme_id) {
  // The minimal theme ignores the customization and every name.
  if (theme_id == services::MINIMAL_THEME_ID)
    return std::string(services::MINIMAL_SERVICE_AREA_COLOR);
  schemas::TextMap<std::string> colors = schemas::default_service_area_colors();
  if (customization) {
    // A stored value that is not a colour (saved before colours were checked) is left out; an
    // empty one still stands for none.
    const auto usable = [](const std::string& color) {
      return color.empty() || text::is_css_colour(color);
    };
    // Any key is taken, even one that is not among the defaults.
    for (const auto& [key, color] : customization->service_area_colors)
      if (usable(color)) colors[key] = color;
    // Aliases are applied after the direct keys, so when both "Speech-Language" and
    // "Speech/Language" are stored, the alias value wins.
    for (const auto& [alias, key] : kColorKeyAliases) {
      if (const auto found = customization->service_area_colors.find(alias);
          found != customization->service_area_colors.end() && usable(found->second))
        colors[key] = found->second;
    }
  }
  // The exact name comes first, then its colour key. An empty value is skipped, so "Speech
  // therapy" with no entry of its own and an empty "Speech/Language" entry ends at the last
  // fallback.
  for (const std::string& key : {std::string(name), _service_area_color_key(name)}) {
    if (const auto found = colors.find(key); found != colors.end() && !found->second.empty())
      return found->second;
  }
  return std::string(kLastFallbackColor);
}

std::string _service_area_icon_style(
    std::string_view name, const std::optional<schemas::ThemeCustomization>& customization,
    std::string_view theme_id) {
  return "background-color: " +
         css_escape(_service_area_icon_color(name, customization, theme_id)) + ";";
}

// Written expression is tested first, so "Written Language" gets "written-expression" and not
// "speech-lang"; the order differs from _service_area_color_key.
std::string _service_icon_key(std::string_view name) {
  const std::string normalized = normalized_name(name);
  if (is_written_expression(normalized)) return "written-expression";
  if (is_speech_or_language(normalized)) return "speech-lang";
  if (is_communication(normalized)) return "communication";
  if (is_social_emotional_behavioral(normalized)) return "s-e-b";
  if (is_self_help_independence(normalized)) return "sh-i";
  if (normalized.find("math") != std::string::npos) return "math";
  if (normalized.find("read") != std::string::npos) return "reading";
  return "other";
}

std::string _service_symbol(std::string_view name) {
  // Uses the same tests as _domain_class, so "W" goes with green, "S" with purple and "R" with
  // blue.
  const std::string lowered = text::lower_case(name);
  if (is_written_expression(lowered)) return "W";
  if (is_speech_or_language(lowered) || is_communication(lowered)) return "S";
  return "R";
}

std::string _cover_icon_markup() {
  return packet_icon_library().cover_icon_markup();
}

std::string _service_icon_img(std::string_view name, std::string_view class_list,
                              std::string_view color) {
  return packet_icon_library().service_icon_img(name, class_list, color);
}

std::string _service_icon_background(std::string_view name, std::string_view color) {
  return packet_icon_library().service_icon_background(name, color);
}

std::string _page_icon_img(std::string_view page_icon_key, std::string_view color) {
  return packet_icon_library().page_icon_img(page_icon_key, color);
}

std::string _svg_icon_source(const std::filesystem::path& file, std::string_view color,
                             bool keep_cls1_unfilled) {
  const std::optional<std::string> content = read_file(file);
  if (!content) return {};
  // A file that fails the UTF-8 check throws rather than returning empty, so the callers'
  // empty-result fallbacks do not catch it.
  if (!text::count_code_points(*content))
    throw std::runtime_error("The icon file " + file.string() + " is not valid UTF-8.");
  return clean_svg_icon(*content, color, keep_cls1_unfilled);
}

std::string _svg_icon_data_uri(const std::filesystem::path& file, std::string_view color,
                               bool keep_cls1_unfilled) {
  const std::string source = _svg_icon_source(file, color, keep_cls1_unfilled);
  // An empty cleaned source gives no URI, so _svg_icon_img and service_icon_background return
  // empty as well.
  if (source.empty()) return {};
  return std::string(kSvgDataUriPrefix) + encode_base64(source);
}

std::string _svg_icon_img(const std::filesystem::path& file, std::string_view class_list,
                          std::string_view color, bool keep_cls1_unfilled) {
  const std::string uri = _svg_icon_data_uri(file, color, keep_cls1_unfilled);
  if (uri.empty()) return {};
  // Only the class list needs escaping: the URI is the fixed prefix plus base64 text. The empty
  // alt gives the image no text of its own.
  return "<img class=\"" + text::html_escape(class_list) + "\" src=\"" + uri + "\" alt=\"\">";
}

}  // namespace vellora::generators
