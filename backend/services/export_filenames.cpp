/*
 * Builds the names of exported files. _render_export_filename fills the template's tokens from the
 * project detail and passes the result to _safe_filename. That step replaces refused characters,
 * trims the ends, collapses white space and settles the extension. _numbered_filename builds the
 * next candidate when a name is taken, cutting it to 255 bytes. The white-space helpers walk text
 * one code point at a time, and a byte that does not decode counts as a single character.
 */
#include "services/export_filenames.h"

#include <array>
#include <ctime>
#include <optional>
#include <utility>
#include <vector>

#include "common/environment.h"
#include "service_rules/naming_rules.h"
#include "text/ascii.h"
#include "text/replace_all.h"
#include "text/utf8.h"

namespace vellora::services {
namespace {

constexpr std::string_view kFallbackName = "Student Packet";
constexpr std::string_view kNameSeparator = " - ";
constexpr std::string_view kTrimmedAtEnds = " .-";
constexpr char kReplacement = '-';
constexpr std::size_t kMaxNameBytes = 255;
// sizeof counts the terminating null, so the buffer holds the ten date characters plus the
// terminator that strftime writes.
constexpr std::size_t kDateTextSize = sizeof("YYYY-MM-DD");

// The characters that file systems refuse in a name (besides the control characters).
bool is_refused_character(unsigned char c) {
  static constexpr std::string_view kRefused = "<>:\"/\\|?*";
  // Every byte of a multibyte UTF-8 character is 0x80 or above, so these checks never touch
  // non-ASCII letters.
  return c < 0x20 || kRefused.find(static_cast<char>(c)) != std::string_view::npos;
}

bool is_continuation_byte(unsigned char c) {
  // UTF-8 continuation bytes have the bit pattern 10xxxxxx; a character never starts on one.
  return (c & 0xC0) == 0x80;
}

// The code point that starts at `at` and its length in bytes; bytes that are not UTF-8 count as
// one character each.
std::pair<char32_t, std::size_t> code_point_at(std::string_view text, std::size_t at) {
  // A byte that does not decode is taken as a character of its own byte value and length 1, so the
  // walk always moves forward.
  const text::CodePoint code_point = text::decode_code_point(text, at).value_or(
      text::CodePoint{static_cast<unsigned char>(text[at]), 1});
  return {code_point.value, code_point.length};
}

// White space as Unicode counts it (the rule by which runs collapse and words split).
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 ||
         c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

// The text split at runs of white space, without empty words.
std::vector<std::string> words_of(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (std::size_t at = 0; at < text.size();) {
    const auto [c, length] = code_point_at(text, at);
    if (is_white_space(c)) {
      // std::exchange moves the finished word out and leaves the buffer empty for the next word.
      if (!word.empty()) words.push_back(std::exchange(word, {}));
    } else {
      word.append(text.substr(at, length));
    }
    at += length;
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

std::string collapse_white_space(std::string_view text) {
  std::string out;
  bool in_run = false;
  for (std::size_t at = 0; at < text.size();) {
    const auto [c, length] = code_point_at(text, at);
    if (is_white_space(c)) {
      // Only the first character of a run writes a space, so "Ana\t\n Lopez" becomes "Ana Lopez".
      if (!in_run) out += ' ';
      in_run = true;
    } else {
      out.append(text.substr(at, length));
      in_run = false;
    }
    at += length;
  }
  return out;
}

std::string trimmed_of(std::string_view text, std::string_view characters) {
  // For "- Ana ." with " .-" the result is "Ana"; text made only of those characters gives "".
  const std::size_t first = text.find_first_not_of(characters);
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(characters);
  return std::string(text.substr(first, last - first + 1));
}

bool ends_with_ignoring_case(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         text::equals_ignoring_ascii_case(text.substr(text.size() - suffix.size()), suffix);
}

std::string_view without_extension(std::string_view name) {
  // For "Plan.PDF" this gives "Plan"; a name without an extension is returned whole.
  return name.substr(0, name.size() - _filename_extension(name).size());
}

std::string local_date_today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills a local tm and does not share a static buffer the way localtime does.
  localtime_r(&now, &local);
  std::array<char, kDateTextSize> text{};
  std::strftime(text.data(), text.size(), "%Y-%m-%d", &local);
  return text.data();
}

std::string join_words(const std::vector<std::string>& words, std::size_t from) {
  std::string out;
  for (std::size_t i = from; i < words.size(); ++i) {
    // Words are joined with single spaces; starting at 1 turns "Ana Maria Lopez" into "Maria
    // Lopez" for the last name.
    if (!out.empty()) out += ' ';
    out += words[i];
  }
  return out;
}

// The longest start of `text` of at most `limit` bytes that ends between two characters.
std::string_view cut_to_bytes(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t end = limit;
  while (end > 0 && is_continuation_byte(static_cast<unsigned char>(text[end]))) --end;
  return text.substr(0, end);
}

}  // namespace

std::string_view _filename_extension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  const std::size_t first_other = name.find_first_not_of('.');
  // A first non-dot after the last dot, or none at all, means only dots precede it. For ".pdf",
  // dot 0 and first_other 1 give no extension.
  if (first_other == std::string_view::npos || first_other > dot) return {};
  return name.substr(dot);
}

std::string _safe_filename(std::string_view text, std::string_view extension) {
  std::string replaced;
  bool in_refused_run = false;
  // Each run of refused characters becomes a single hyphen, so "a<>b" becomes "a-b".
  for (const char c : text) {
    const bool refused = is_refused_character(static_cast<unsigned char>(c));
    if (!refused) {
      replaced += c;
    } else if (!in_refused_run) {
      replaced += kReplacement;
    }
    in_refused_run = refused;
  }
  // Trimming happens after the replacement, so hyphens made at the ends go too: "/Ana/" becomes
  // "-Ana-" and then "Ana".
  std::string name = collapse_white_space(trimmed_of(replaced, kTrimmedAtEnds));
  if (name.empty()) name = kFallbackName;
  // Compared without regard to case, so "Plan.PDF" stays as it is for ".pdf". Otherwise
  // "Plan.docx" becomes "Plan.pdf".
  if (ends_with_ignoring_case(name, extension)) return name;
  return std::string(without_extension(name)) + std::string(extension);
}

std::string _render_export_filename(std::string_view filename_template,
                                    const schemas::ProjectDetail& detail,
                                    std::string_view packet_version_name,
                                    std::string_view extension, bool append_packet_version) {
  // Without a student, every student token renders as empty text.
  const std::string student_name = detail.student ? detail.student->name : std::string();
  const std::string trimmed = trim_white_space(filename_template);
  if (trimmed.empty()) {
    return _safe_filename(
        default_export_filename(student_name, detail.school_year, packet_version_name), extension);
  }
  // The first word is the first name and all the rest is the last name; a one-word name leaves the
  // last name empty.
  const std::vector<std::string> words = words_of(student_name);
  const std::string first_name = words.empty() ? std::string() : words.front();
  const std::pair<std::string_view, std::string> tokens[] = {
      {"<First Name>", first_name},
      {"<Last Name>", join_words(words, 1)},
      {"<Student Name>", student_name},
      {"<Initials>", detail.student ? detail.student->initials : std::string()},
      {"<School Year>", detail.school_year},
      {"<Packet Type>", std::string(packet_version_name)},
      {"<Current Date>", local_date_today()},
      {"<Case Manager>", detail.student ? detail.student->case_manager : std::string()},
  };
  std::string rendered = trimmed;
  for (const auto& [token, value] : tokens) text::replace_all(rendered, token, value);
  // The rendered name loses its own extension, so the version name is not placed after it.
  // "Ana.pdf" with version "IEP" becomes "Ana - IEP", and _safe_filename then adds the extension.
  std::string name(without_extension(rendered));
  if (append_packet_version) name += std::string(kNameSeparator) + std::string(packet_version_name);
  return _safe_filename(name, extension);
}

std::string _numbered_filename(std::string_view name, int number) {
  const std::string_view extension = _filename_extension(name);
  // Numbers of 1 and below add no suffix. For "Plan.pdf" and 2 the suffix is " (2).pdf", giving
  // "Plan (2).pdf".
  const std::string suffix =
      (number > 1 ? " (" + std::to_string(number) + ")" : std::string()) + std::string(extension);
  // The room left for the part before the extension is 255 less the suffix bytes, and never below
  // zero.
  const std::size_t room = kMaxNameBytes > suffix.size() ? kMaxNameBytes - suffix.size() : 0;
  return std::string(cut_to_bytes(without_extension(name), room)) + suffix;
}

}  // namespace vellora::services
