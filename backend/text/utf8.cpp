#include "text/utf8.h"

#include <cstdint>
#include <cstring>

namespace vellora::text {

std::optional<std::size_t> count_code_points(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  std::size_t count = 0;
  std::size_t i = 0;
  while (i < size) {
    if (i + sizeof(std::uint64_t) <= size) {
      std::uint64_t word;
      std::memcpy(&word, bytes + i, sizeof word);
      if ((word & kHighBits) == 0) {
        i += sizeof word;
        count += sizeof word;
        continue;
      }
    }
    const unsigned char lead = bytes[i];
    if (lead < 0x80) {
      ++i;
      ++count;
      continue;
    }
    std::size_t length;
    std::uint32_t code_point;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      code_point = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      code_point = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      code_point = lead & 0x07u;
    } else {
      return std::nullopt;
    }
    if (i + length > size) return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
      const unsigned char next = bytes[i + k];
      if ((next & 0xC0u) != 0x80u) return std::nullopt;
      code_point = (code_point << 6) | (next & 0x3Fu);
    }
    if (length == 3 && (code_point < 0x800 || (code_point >= 0xD800 && code_point <= 0xDFFF)))
      return std::nullopt;
    if (length == 4 && (code_point < 0x10000 || code_point > 0x10FFFF)) return std::nullopt;
    i += length;
    ++count;
  }
  return count;
}

std::string truncate_code_points(std::string_view text, std::size_t limit) {
  std::size_t i = 0;
  for (std::size_t taken = 0; i < text.size() && taken < limit; ++taken) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0u) == 0x80u) ++i;
  }
  return std::string(text.substr(0, i));
}

}  // namespace vellora::text
