#pragma once
// Reads the text of a backup file, which comes from outside: one streaming pass that keeps only
// the value of the top-level `project` key, within limits that no backup written by this service
// comes near, so a hostile file can neither exhaust memory nor nest deeper than the code handles.
#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vellora::services {

// Containers nested inside the `project` value, itself included; a backup written by this
// service nests five deep.
inline constexpr std::size_t kMaxBackupProjectDepth = 32;
// Values (containers included) inside the `project` value.
inline constexpr std::size_t kMaxBackupProjectValues = 100'000;
// Characters of one text or key inside the `project` value.
inline constexpr std::size_t kMaxBackupTextLength = 1'000'000;

struct BackupRead {
  enum class Outcome {
    project_found,  // `project` holds the value of the key
    not_json,       // the text is not one JSON value
    not_a_backup,   // the value is not an object or has no key `project`
    over_limits,    // `project` breaks one of the limits above
  };
  Outcome outcome = Outcome::not_json;
  nlohmann::json project;
};

// Keys other than `project` are scanned for well-formedness only; when `project` appears more
// than once the last one counts, as a JSON object keeps its last value.
BackupRead read_backup_text(std::string_view text);

}  // namespace vellora::services
