/*
 * Declares the health answer, a HealthResponse with a nested DatabaseStatus, together with the
 * four one-entry arrays that its field tables pass to one_of.
 */
#pragma once
// The answer of the health route.
#include <array>
#include <string>
#include <string_view>

#include "schemas/record.h"

namespace vellora::schemas {

inline constexpr std::array<std::string_view, 1> DATABASE_STATUSES{"ready"};
inline constexpr std::array<std::string_view, 1> DATABASE_DIALECTS{"sqlite"};
inline constexpr std::array<std::string_view, 1> HEALTH_STATUSES{"ok"};
// The PDF renderer in use.
inline constexpr std::array<std::string_view, 1> PDF_ENGINES{"chromium"};

// Each default of a fixed-value field equals the only entry of its array, so a default-built
// record already holds the permitted text. schema_version has no default and starts empty.
struct DatabaseStatus {
  std::string status = "ready";
  std::string dialect = "sqlite";
  std::string schema_version;

  static const RecordSpec& spec();
  bool operator==(const DatabaseStatus&) const = default;
};

struct HealthResponse {
  std::string status = "ok";
  std::string service;
  std::string app_version;
  std::string api_version;
  DatabaseStatus database;
  std::string pdf_engine = "chromium";

  static const RecordSpec& spec();
  bool operator==(const HealthResponse&) const = default;
};

}  // namespace vellora::schemas
