/*
 * Carries out the small text and date rules that the project operations share. Each function
 * answers only from its arguments, except _touch, which reads the clock and changes the project it
 * is given. Words are split only on ASCII white space, while initials rely on the grapheme, UTF-8
 * and case helpers so that a word's first character keeps its accents.
 */
#include "service_rules/naming_rules.h"

#include <cctype>

#include "common/environment.h"
#include "models/stored_time.h"
#include "schemas/iso_dates.h"
#include "schemas/project_records.h"
#include "text/graphemes.h"
#include "text/unicode_case.h"
#include "text/utf8.h"

namespace vellora::services {
namespace {

inline constexpr std::size_t kInitialsLength = 4;
// July as a month number: an end date in July or later starts the school year in its own calendar
// year.
inline constexpr unsigned kSchoolYearStartMonth = 7;
inline constexpr std::string_view kWhiteSpace = " \t\r\n\f\v";
inline constexpr std::string_view kFallbackSlug = "student-packet";

// The first user-perceived character of a non-empty word, its first code point upper-cased
// ("élodie" gives "É"); an emoji sequence or a letter with its accents stays whole.
std::string first_character(std::string_view word) {
  const std::string_view character = word.substr(0, text::first_grapheme_length(word));
  const auto first = text::decode_code_point(character, 0);
  // A grapheme that does not decode as UTF-8 is kept byte for byte, without upper-casing.
  if (!first) return std::string(character);
  std::string upper;
  text::append_code_point(text::upper_code_point(first->value), upper);
  // Combining marks and the rest of an emoji sequence follow the upper-cased first code point
  // unchanged.
  upper += character.substr(first->length);
  return upper;
}

}  // namespace

std::optional<std::string> trimmed_or_null(std::string_view text) {
  std::string trimmed = trim_white_space(text);
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

std::optional<std::string> null_when_empty(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return text;
}

std::pair<std::string, std::string> _split_name(std::string_view full_name) {
  const std::string name = trim_white_space(full_name);
  const std::size_t gap = name.find_first_of(kWhiteSpace);
  // A single word is the first name, and the last name is empty.
  if (gap == std::string::npos) return {name, ""};
  // Never npos, since the name was trimmed and so a non-space follows every gap; "Ana  María
  // López" gives "Ana" and "María López".
  const std::size_t rest = name.find_first_not_of(kWhiteSpace, gap);
  return {name.substr(0, gap), name.substr(rest)};
}

std::string derive_initials(std::string_view name) {
  std::string initials;
  std::size_t count = 0;
  std::size_t length = 0;
  std::size_t at = name.find_first_not_of(kWhiteSpace);
  // Stops after four words even when the field could hold more.
  while (at != std::string_view::npos && count < kInitialsLength) {
    const std::size_t end = name.find_first_of(kWhiteSpace, at);
    const std::string character =
        first_character(name.substr(at, end == std::string_view::npos ? end : end - at));
    // Bytes that are not UTF-8 count one each, as they are cut one at a time.
    length += text::count_code_points(character).value_or(character.size());
    // Ends the loop rather than skipping the word, so a later, shorter character never fills in
    // after the gap.
    if (length > schemas::STUDENT_INITIALS_MAX_LENGTH) break;
    initials += character;
    ++count;
    at = end == std::string_view::npos ? end : name.find_first_not_of(kWhiteSpace, end);
  }
  return initials;
}

std::string suggest_school_year(const std::optional<models::Date>& iep_end_date) {
  if (!iep_end_date) return {};
  int start = static_cast<int>(iep_end_date->year());
  // An end date of March 2027 gives start 2026 and "2026-2027"; one of July 2026 gives the same.
  if (static_cast<unsigned>(iep_end_date->month()) < kSchoolYearStartMonth) --start;
  return std::to_string(start) + "-" + std::to_string(start + 1);
}

std::string _slug(std::string_view text) {
  const std::string trimmed = trim_white_space(text);
  std::string slug;
  bool pending_dash = false;
  for (char c : trimmed) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80 && std::isalnum(byte)) {
      // The dash is added only once a further letter or digit arrives, so a run becomes one dash
      // and none leads or trails: "Ana López" gives "ana-l-pez", since both bytes of "ó" are
      // non-ASCII.
      if (pending_dash && !slug.empty()) slug += '-';
      pending_dash = false;
      slug += static_cast<char>(std::tolower(byte));
    } else {
      pending_dash = true;
    }
  }
  return slug.empty() ? std::string(kFallbackSlug) : slug;
}

std::string default_export_filename(std::string_view student_name, std::string_view school_year,
                                    std::string_view packet_version_name) {
  auto or_else = [](std::string_view value, std::string_view fallback) {
    // Only an empty value takes its fallback; a value of spaces is used as given, since nothing is
    // trimmed.
    return std::string(value.empty() ? fallback : value);
  };
  return or_else(student_name, "Student") + " - " + or_else(packet_version_name, "Packet") + " - " +
         or_else(school_year, "School Year") + ".pdf";
}

std::string _format_date(const std::optional<models::Date>& date) {
  if (!date) return "Not entered";
  return schemas::format_iso_date(*date);
}

void _touch(models::Project& project) {
  project.updated_at = models::current_time();
}

std::string join_name_parts(const std::optional<std::string>& first,
                            const std::optional<std::string>& last) {
  std::string name = first.value_or("");
  if (last && !last->empty()) {
    // A space only between two non-empty parts, so an empty first name gives just the last name.
    if (!name.empty()) name += ' ';
    name += *last;
  }
  return name;
}

}  // namespace vellora::services
