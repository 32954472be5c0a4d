#include "text/unicode_case.h"

#include <locale.h>
#include <wctype.h>

#include "text/utf8.h"

namespace vellora::text {
namespace {

constexpr char32_t kAsciiEnd = 0x80;

// The C library's Unicode case tables, independent of the process's own locale. Lives for the
// whole process.
locale_t unicode_locale() {
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return locale;
}

constexpr char32_t kAsciiLetters = 26;

// One code point mapped by the C library's case table `convert`; an ASCII letter from the range
// starting at `ascii_from` goes to the one starting at `ascii_to`. Without the tables only A to Z
// change.
char32_t case_mapped(char32_t value, char32_t ascii_from, char32_t ascii_to,
                     wint_t (*convert)(wint_t, locale_t)) {
  if (value < kAsciiEnd) {
    return (value >= ascii_from && value < ascii_from + kAsciiLetters)
               ? value - ascii_from + ascii_to
               : value;
  }
  const locale_t locale = unicode_locale();
  if (locale == static_cast<locale_t>(0)) return value;
  return static_cast<char32_t>(convert(static_cast<wint_t>(value), locale));
}

}  // namespace

char32_t lower_code_point(char32_t value) {
  return case_mapped(value, U'A', U'a', towlower_l);
}

char32_t upper_code_point(char32_t value) {
  return case_mapped(value, U'a', U'A', towupper_l);
}

bool is_letter(char32_t value) {
  if (value < kAsciiEnd) return (value >= 'a' && value <= 'z') || (value >= 'A' && value <= 'Z');
  const locale_t locale = unicode_locale();
  return locale != static_cast<locale_t>(0) && iswalpha_l(static_cast<wint_t>(value), locale) != 0;
}

bool is_letter_or_digit(char32_t value) {
  if (value < kAsciiEnd) {
    return (value >= 'a' && value <= 'z') || (value >= 'A' && value <= 'Z') ||
           (value >= '0' && value <= '9');
  }
  const locale_t locale = unicode_locale();
  return locale != static_cast<locale_t>(0) && iswalnum_l(static_cast<wint_t>(value), locale) != 0;
}

std::string lower_case(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto decoded = decode_code_point(text, pos);
    if (!decoded) {
      out += text[pos++];
      continue;
    }
    append_code_point(lower_code_point(decoded->value), out);
    pos += decoded->length;
  }
  return out;
}

}  // namespace vellora::text
