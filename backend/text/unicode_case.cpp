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

}  // namespace

char32_t lower_code_point(char32_t value) {
  if (value < kAsciiEnd) {
    return (value >= 'A' && value <= 'Z') ? value - 'A' + 'a' : value;
  }
  const locale_t locale = unicode_locale();
  // Without the tables only A to Z are folded.
  if (locale == static_cast<locale_t>(0)) return value;
  return static_cast<char32_t>(towlower_l(static_cast<wint_t>(value), locale));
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
