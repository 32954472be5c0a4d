#include "text/unicode_case.h"

#include <locale.h>
#include <wctype.h>

#include <array>
#include <cstdint>
#include <optional>

namespace vellora::text {
namespace {

constexpr char32_t kAsciiEnd = 0x80;
constexpr char32_t kTwoByteEnd = 0x800;
constexpr char32_t kThreeByteEnd = 0x10000;
constexpr char32_t kCodePointEnd = 0x110000;
constexpr char32_t kSurrogateFirst = 0xD800;
constexpr char32_t kSurrogateLast = 0xDFFF;
constexpr unsigned char kContinuationMask = 0xC0;
constexpr unsigned char kContinuationBits = 0x80;
constexpr unsigned char kPayloadBits = 0x3F;

struct Decoded {
  char32_t code_point;
  std::size_t length;
};

// The code point that starts at `pos`, or nothing when the bytes there are not UTF-8 (overlong
// forms and surrogates included).
std::optional<Decoded> decode(std::string_view text, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  std::size_t length = 0;
  char32_t value = 0;
  if (lead < kAsciiEnd) return Decoded{lead, 1};
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    value = lead & 0x07;
  } else {
    return std::nullopt;
  }
  if (pos + length > text.size()) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[pos + i]);
    if ((byte & kContinuationMask) != kContinuationBits) return std::nullopt;
    value = (value << 6) | (byte & kPayloadBits);
  }
  static constexpr std::array<char32_t, 5> kSmallest = {0, 0, kAsciiEnd, kTwoByteEnd,
                                                        kThreeByteEnd};
  if (value < kSmallest[length] || value >= kCodePointEnd ||
      (value >= kSurrogateFirst && value <= kSurrogateLast)) {
    return std::nullopt;
  }
  return Decoded{value, length};
}

void encode(char32_t value, std::string& out) {
  if (value < kAsciiEnd) {
    out += static_cast<char>(value);
  } else if (value < kTwoByteEnd) {
    out += static_cast<char>(0xC0 | (value >> 6));
    out += static_cast<char>(kContinuationBits | (value & kPayloadBits));
  } else if (value < kThreeByteEnd) {
    out += static_cast<char>(0xE0 | (value >> 12));
    out += static_cast<char>(kContinuationBits | ((value >> 6) & kPayloadBits));
    out += static_cast<char>(kContinuationBits | (value & kPayloadBits));
  } else {
    out += static_cast<char>(0xF0 | (value >> 18));
    out += static_cast<char>(kContinuationBits | ((value >> 12) & kPayloadBits));
    out += static_cast<char>(kContinuationBits | ((value >> 6) & kPayloadBits));
    out += static_cast<char>(kContinuationBits | (value & kPayloadBits));
  }
}

// The C library's Unicode case tables, independent of the process's own locale. Lives for the
// whole process.
locale_t unicode_locale() {
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return locale;
}

char32_t lower_code_point(char32_t value) {
  if (value < kAsciiEnd) {
    return (value >= 'A' && value <= 'Z') ? value - 'A' + 'a' : value;
  }
  const locale_t locale = unicode_locale();
  // Without the tables only A to Z are folded.
  if (locale == static_cast<locale_t>(0)) return value;
  return static_cast<char32_t>(towlower_l(static_cast<wint_t>(value), locale));
}

}  // namespace

std::string lower_case(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto decoded = decode(text, pos);
    if (!decoded) {
      out += text[pos++];
      continue;
    }
    encode(lower_code_point(decoded->code_point), out);
    pos += decoded->length;
  }
  return out;
}

}  // namespace vellora::text
