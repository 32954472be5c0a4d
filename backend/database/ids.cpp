/*
 * new_id fills 16 bytes from OpenSSL's generator, stamps the version and variant bits, and writes
 * the bytes as hexadecimal with hyphens. new_prefixed_id takes the first two groups of such an id.
 */
#include "database/ids.h"

#include <openssl/rand.h>

#include <array>
#include <cstdint>
#include <stdexcept>

namespace vellora::database {
namespace {

constexpr std::size_t kUuidBytes = 16;
// Byte 6 carries the version in its high nibble, byte 8 the RFC 4122 variant in its two high bits.
constexpr std::size_t kVersionByte = 6;
constexpr std::size_t kVariantByte = 8;
constexpr std::uint8_t kVersion4 = 0x40;
constexpr std::uint8_t kVersionMask = 0x0f;
constexpr std::uint8_t kVariantRfc4122 = 0x80;
constexpr std::uint8_t kVariantMask = 0x3f;

bool hyphen_before(std::size_t byte_index) {
  // Hyphens before bytes 4, 6, 8 and 10 give groups of 8, 4, 4, 4 and 12 digits, 36 characters in
  // all.
  return byte_index == 4 || byte_index == 6 || byte_index == 8 || byte_index == 10;
}

}  // namespace

std::string new_id() {
  std::array<unsigned char, kUuidBytes> bytes{};
  // RAND_bytes answers 1 on success. Anything else means the bytes cannot be relied on, so no id
  // is made.
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    throw std::runtime_error("The random number generator could not produce an identifier.");
  }
  // For example, a byte 0xff becomes 0x4f at byte 6 and 0xbf at byte 8.
  bytes[kVersionByte] = (bytes[kVersionByte] & kVersionMask) | kVersion4;
  bytes[kVariantByte] = (bytes[kVariantByte] & kVariantMask) | kVariantRfc4122;

  static constexpr char kHexDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(kUuidBytes * 2 + 4);
  for (std::size_t index = 0; index < bytes.size(); ++index) {
    if (hyphen_before(index)) text.push_back('-');
    text.push_back(kHexDigits[bytes[index] >> 4]);
    text.push_back(kHexDigits[bytes[index] & 0x0f]);
  }
  return text;
}

std::string new_prefixed_id(std::string_view prefix) {
  // The UUID's first two groups hold its first 12 digits, all of them random.
  constexpr std::size_t kFirstGroupDigits = 8;
  constexpr std::size_t kSecondGroupDigits = 4;
  const std::string uuid = new_id();
  std::string id(prefix);
  id += uuid.substr(0, kFirstGroupDigits);
  // Skips the hyphen at position 8, so "1a2b3c4d-5e6f-..." with prefix "x" gives "x1a2b3c4d5e6f".
  id += uuid.substr(kFirstGroupDigits + 1, kSecondGroupDigits);
  return id;
}

}  // namespace vellora::database
