#pragma once
// The largest request body that each kind of route accepts. The transport asks before it reads a
// body, so a larger one is answered 413 without being held in memory.
#include <cstddef>

#include "services/logo_files.h"

namespace vellora::api {

// What a route takes as its body.
enum class BodySize {
  none,    // no body (one that is sent anyway is ignored)
  small,   // a record of a few bounded fields, or a list of ids
  logo,    // an uploaded logo: Base64 inside a record
  large,   // a step save or the application settings
  backup,  // a project's whole backup file, as text inside a record
};

inline constexpr std::size_t kKibibyte = 1024;
inline constexpr std::size_t kMebibyte = 1024 * kKibibyte;
// Room for an empty JSON object and more, for clients that always send one.
inline constexpr std::size_t kNoBodyLimit = 4 * kKibibyte;
inline constexpr std::size_t kSmallBodyLimit = kMebibyte;
// Base64 takes 4 characters for every 3 bytes; a JSON encoder may escape each "/" as two bytes.
inline constexpr std::size_t kBase64DigitsPerGroup = 4;
inline constexpr std::size_t kBytesPerBase64Group = 3;
inline constexpr std::size_t kWorstEscapeBytes = 2;
inline constexpr std::size_t kLogoBodyLimit =
    kWorstEscapeBytes * kBase64DigitsPerGroup *
        ((services::kMaxLogoBytes + kBytesPerBase64Group - 1) / kBytesPerBase64Group) +
    kSmallBodyLimit;  // the record's other fields
// The largest part of a project that one save carries; this leaves room for characters of several
// bytes.
inline constexpr std::size_t kLargeBodyLimit = 32 * kMebibyte;
// The import's `data` holds up to 64,000,000 characters. A backup written by this service is ASCII,
// which JSON escapes to at most 2 bytes a character, so all of any such backup reaches validation
// and gets its own answer.
inline constexpr std::size_t kBackupBodyLimit = 256 * kMebibyte;

constexpr std::size_t body_limit_bytes(BodySize size) {
  switch (size) {
    case BodySize::none:
      return kNoBodyLimit;
    case BodySize::small:
      return kSmallBodyLimit;
    case BodySize::logo:
      return kLogoBodyLimit;
    case BodySize::large:
      return kLargeBodyLimit;
    case BodySize::backup:
      return kBackupBodyLimit;
  }
  return kNoBodyLimit;
}

}  // namespace vellora::api
