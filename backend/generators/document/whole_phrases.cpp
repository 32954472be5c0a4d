#include "generators/document/whole_phrases.h"

#include <array>
#include <cctype>
#include <optional>

namespace vellora::generators {
namespace {

// Where a part of a phrase ends in the text, or nothing when the part is not there.
using End = std::optional<std::size_t>;

// A date has two or three groups (month and day, or a full date) of at most four digits.
constexpr std::size_t kFewestDateGroups = 2;
constexpr std::size_t kMostDateGroups = 3;
constexpr std::size_t kLongestDateGroup = 4;
constexpr std::size_t kLongestHour = 2;
constexpr std::size_t kMinuteDigits = 2;
constexpr std::size_t kLongestDay = 2;
constexpr std::size_t kYearDigits = 4;

// Punctuation that may enclose a phrase in running text: "(2027-02-18)," or "[8:15-9:00];".
constexpr std::string_view kBefore = "([";
constexpr std::string_view kAfter = ",.;:!?)]";
constexpr std::string_view kDateSeparators = "-/.";

// Spaces a teacher types inside a phrase: the space, the no-break space and the narrow no-break
// space (which some systems put before "AM").
constexpr std::array<std::string_view, 3> kSpaces = {" ", "\xC2\xA0", "\xE2\x80\xAF"};
// The hyphen, the en dash and the em dash.
constexpr std::array<std::string_view, 3> kDashes = {"-", "\xE2\x80\x93", "\xE2\x80\x94"};
// Month names and their usual abbreviations, longest first where one starts another.
constexpr std::array<std::string_view, 24> kMonths = {
    "january",   "february", "march",    "april",    "may", "june", "july", "august",
    "september", "october",  "november", "december", "jan", "feb",  "mar",  "apr",
    "jun",       "jul",      "aug",      "sept",     "sep", "oct",  "nov",  "dec"};
constexpr std::array<std::string_view, 4> kOrdinalEndings = {"st", "nd", "rd", "th"};

bool is_digit(std::string_view text, std::size_t at) {
  return at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0;
}

bool is_letter(std::string_view text, std::size_t at) {
  return at < text.size() && std::isalpha(static_cast<unsigned char>(text[at])) != 0;
}

char lower_at(std::string_view text, std::size_t at) {
  return at < text.size() ? static_cast<char>(std::tolower(static_cast<unsigned char>(text[at])))
                          : '\0';
}

// `word` (lower case) at `at` in any case, not followed by a letter.
End word_at(std::string_view text, std::size_t at, std::string_view word) {
  for (std::size_t i = 0; i < word.size(); ++i)
    if (lower_at(text, at + i) != word[i]) return std::nullopt;
  if (is_letter(text, at + word.size())) return std::nullopt;
  return at + word.size();
}

// One of `choices`, exactly as written, at `at`.
template <std::size_t N>
End one_of(std::string_view text, std::size_t at, const std::array<std::string_view, N>& choices) {
  for (const std::string_view choice : choices)
    if (text.substr(at, choice.size()) == choice) return at + choice.size();
  return std::nullopt;
}

// A run of digits of `fewest` to `most` digits, all of the run.
End digits(std::string_view text, std::size_t at, std::size_t fewest, std::size_t most) {
  std::size_t end = at;
  while (is_digit(text, end)) ++end;
  if (end - at < fewest || end - at > most) return std::nullopt;
  return end;
}

// Any spaces inside a phrase (perhaps none).
std::size_t spaces(std::string_view text, std::size_t at) {
  while (const End end = one_of(text, at, kSpaces)) at = *end;
  return at;
}

// At least one space.
End gap(std::string_view text, std::size_t at) {
  const std::size_t end = spaces(text, at);
  return end > at ? End(end) : std::nullopt;
}

// "am", "a.m.", "PM", "p.m" (its full stop may be the sentence's) and the like.
End meridiem(std::string_view text, std::size_t at) {
  const char first = lower_at(text, at);
  if (first != 'a' && first != 'p') return std::nullopt;
  ++at;
  if (lower_at(text, at) == '.') ++at;
  if (lower_at(text, at) != 'm') return std::nullopt;
  ++at;
  if (lower_at(text, at) == '.') ++at;
  if (is_letter(text, at) || is_digit(text, at)) return std::nullopt;
  return at;
}

// A time: "8:15" with or without its a.m. or p.m., or an hour with it ("3 pm"); `bare` says
// whether it may lack one.
End time(std::string_view text, std::size_t at, bool bare) {
  const End hour = digits(text, at, 1, kLongestHour);
  if (!hour) return std::nullopt;
  End clock;
  if (lower_at(text, *hour) == ':') clock = digits(text, *hour + 1, kMinuteDigits, kMinuteDigits);
  if (const End with_meridiem = meridiem(text, spaces(text, clock.value_or(*hour))))
    return with_meridiem;
  return bare ? clock : std::nullopt;
}

// Two times joined by a dash, with or without spaces around it.
End time_range(std::string_view text, std::size_t at) {
  const End from = time(text, at, true);
  if (!from) return std::nullopt;
  const End dash = one_of(text, spaces(text, *from), kDashes);
  if (!dash) return std::nullopt;
  return time(text, spaces(text, *dash), true);
}

End time_with_meridiem(std::string_view text, std::size_t at) {
  return time(text, at, false);
}

End month(std::string_view text, std::size_t at) {
  for (const std::string_view name : kMonths) {
    if (const End end = word_at(text, at, name))
      return lower_at(text, *end) == '.' ? *end + 1 : *end;
  }
  return std::nullopt;
}

// A day of the month: "14", "14th", "14,".
End day(std::string_view text, std::size_t at) {
  End end = digits(text, at, 1, kLongestDay);
  if (!end) return std::nullopt;
  for (const std::string_view ending : kOrdinalEndings) {
    if (const End after = word_at(text, *end, ending)) {
      end = after;
      break;
    }
  }
  return lower_at(text, *end) == ',' ? *end + 1 : *end;
}

// "May 2027", "May 14, 2027", "14 May 2027", "Sept. 2027".
End month_with_year(std::string_view text, std::size_t at) {
  End name = month(text, at);
  if (!name) {
    const End day_first = day(text, at);
    const End after_day = day_first ? gap(text, *day_first) : std::nullopt;
    if (!after_day) return std::nullopt;
    name = month(text, *after_day);
    if (!name) return std::nullopt;
  }
  End before_year = gap(text, *name);
  if (!before_year) return std::nullopt;
  if (const End day_then = day(text, *before_year); day_then && !is_digit(text, *day_then)) {
    if (const End after_day = gap(text, *day_then)) before_year = after_day;
  }
  return digits(text, *before_year, kYearDigits, kYearDigits);
}

// A date written with numbers: two or three groups of digits joined by "-", "/" or ".".
End numeric_date(std::string_view text, std::size_t at) {
  std::size_t groups = 0;
  while (true) {
    const End group = digits(text, at, 1, kLongestDateGroup);
    if (!group) return std::nullopt;
    at = *group;
    ++groups;
    const bool joined = at < text.size() &&
                        kDateSeparators.find(text[at]) != std::string_view::npos &&
                        is_digit(text, at + 1);
    if (!joined || groups == kMostDateGroups) break;
    ++at;
  }
  return groups >= kFewestDateGroups ? End(at) : std::nullopt;
}

// Tried in this order: a range before the time that starts it.
using Phrase = End (*)(std::string_view, std::size_t);
constexpr std::array<Phrase, 4> kPhrases = {time_range, time_with_meridiem, month_with_year,
                                            numeric_date};

bool is_run_end(std::string_view text, std::size_t at) {
  if (at == text.size()) return true;
  const char c = text[at];
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

}  // namespace

std::size_t whole_phrase_length(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && kBefore.find(text[start]) != std::string_view::npos) ++start;
  for (const Phrase phrase : kPhrases) {
    End end = phrase(text, start);
    if (!end) continue;
    while (*end < text.size() && kAfter.find(text[*end]) != std::string_view::npos) ++*end;
    if (is_run_end(text, *end)) return *end;
  }
  return 0;
}

}  // namespace vellora::generators
