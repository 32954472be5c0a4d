/*
 * Reads and writes UTF-8 one code point at a time. decode_code_point is the strict check, and
 * count_code_points fails on the first sequence it rejects. code_points_of instead keeps an
 * undecodable byte as a value of its own, and utf8_of re-encodes values through append_code_point.
 * truncate_code_points decodes nothing: it only skips continuation bytes, so its byte count is
 * only right for valid input.
 */
#include "text/utf8.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace vellora::text {

std::optional<std::size_t> count_code_points(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  // The top bit of each of the eight bytes; a word with none of them set holds eight ASCII bytes,
  // which are eight code points.
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  std::size_t count = 0;
  std::size_t i = 0;
  while (i < size) {
    // The word test runs only while eight whole bytes remain. The tail, and any word with a
    // non-ASCII byte, go through decode_code_point, and the next pass tries a word again from
    // wherever that leaves `i`.
    if (i + sizeof(std::uint64_t) <= size) {
      std::uint64_t word;
      std::memcpy(&word, bytes + i, sizeof word);
      if ((word & kHighBits) == 0) {
        i += sizeof word;
        count += sizeof word;
        continue;
      }
    }
    const auto code_point = decode_code_point(text, i);
    if (!code_point) return std::nullopt;
    i += code_point->length;
    ++count;
  }
  return count;
}

std::string truncate_code_points(std::string_view text, std::size_t limit) {
  std::size_t i = 0;
  // Each code point taken moves past its lead byte and then past every following 10xxxxxx byte.
  // "é!" (C3 A9 21) with limit 1 stops at byte 2 and gives "é"; limit 0 gives empty text.
  for (std::size_t taken = 0; i < text.size() && taken < limit; ++taken) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0u) == 0x80u) ++i;
  }
  return std::string(text.substr(0, i));
}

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

}  // namespace

std::optional<CodePoint> decode_code_point(std::string_view text, std::size_t pos) {
  // `pos` must be below text.size(), because the lead byte is read without a check.
  const auto lead = static_cast<unsigned char>(text[pos]);
  std::size_t length = 0;
  char32_t value = 0;
  if (lead < kAsciiEnd) return CodePoint{lead, 1};
  // The lead byte's pattern gives the sequence length, and the bits left over start the value. A
  // continuation byte or a byte of F8 and above as the lead is rejected below.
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
  // A sequence cut short by the end of the text is rejected.
  if (pos + length > text.size()) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[pos + i]);
    if ((byte & kContinuationMask) != kContinuationBits) return std::nullopt;
    value = (value << 6) | (byte & kPayloadBits);
  }
  // Indexed by length: the smallest value that needs that many bytes. This rejects overlong forms;
  // C0 80 decodes to 0, which is below 0x80.
  static constexpr std::array<char32_t, 5> kSmallest = {0, 0, kAsciiEnd, kTwoByteEnd,
                                                        kThreeByteEnd};
  if (value < kSmallest[length] || value >= kCodePointEnd ||
      (value >= kSurrogateFirst && value <= kSurrogateLast)) {
    return std::nullopt;
  }
  return CodePoint{value, length};
}

// The value is not checked. U+00E9 becomes 0xC0|0x03 = C3 followed by 0x80|0x29 = A9.
void append_code_point(char32_t value, std::string& out) {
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

std::u32string code_points_of(std::string_view text) {
  std::u32string out;
  for (std::size_t pos = 0; pos < text.size();) {
    const CodePoint code_point =
        decode_code_point(text, pos).value_or(CodePoint{static_cast<unsigned char>(text[pos]), 1});
    out.push_back(code_point.value);
    pos += code_point.length;
  }
  return out;
}

std::string utf8_of(std::u32string_view code_points) {
  std::string out;
  for (const char32_t value : code_points) append_code_point(value, out);
  return out;
}

}  // namespace vellora::text
