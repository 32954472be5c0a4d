#pragma once
// Reads the text of a backup file, which comes from outside: one streaming pass that keeps only
// the value of the top-level `project` key, within limits that no backup written by this service
// can break (whatever the saves accepted), so a hostile file can neither exhaust memory nor nest
// deeper than the code handles.
#include <cstddef>
#include <string_view>

#include "json/compact_json.h"
#include "schemas/export_records.h"

namespace vellora::services {

// Containers nested inside the `project` value, itself included: deeper than any project record
// nests (five), so only a value that no record accepts is cut short.
inline constexpr std::size_t kMaxBackupProjectDepth = 32;
// Values (containers included) inside the `project` value. A backup written by this service puts
// every value inside its project on a line of its own, indented by at least four spaces, so each
// takes at least this many characters of the text...
inline constexpr std::size_t kMinBackupCharactersPerValue = 6;
// ...and a backup within the import's length limit never holds more values than this.
inline constexpr std::size_t kMaxBackupProjectValues =
    schemas::kMaxImportDataLength / kMinBackupCharactersPerValue;

struct BackupRead {
  enum class Outcome {
    project_found,  // `project` holds the value of the key
    not_json,       // the text is not one JSON value
    not_a_backup,   // the value is not an object or has no key `project`
    over_limits,    // `project` breaks one of the limits above
  };
  Outcome outcome = Outcome::not_json;
  // The value of `project`: many short values cost little more than their text.
  json::CompactJsonDocument project;
};

// Keys other than `project` are scanned for well-formedness only; when `project` appears more
// than once the last one counts, as a JSON object keeps its last value.
BackupRead read_backup_text(std::string_view text);

}  // namespace vellora::services
