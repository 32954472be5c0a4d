// A backup file's text through what the import does with it: the streaming reader, then the
// project record's rules. Any text may be refused; none may crash, and a project that the reader
// keeps never nests deeper than its limit.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "dictionary_flag.h"
#include "schemas/project_records.h"
#include "services/backup_reader.h"

namespace {

using vellora::services::BackupRead;
using vellora::services::kMaxBackupProjectDepth;

// Containers from `value` down to its deepest leaf, `value` itself included.
std::size_t nesting_depth(const vellora::json::CompactJson& value) {
  if (!value.is_array() && !value.is_object()) return 0;
  std::size_t deepest_child = 0;
  for (const auto& child : value) deepest_child = std::max(deepest_child, nesting_depth(child));
  return deepest_child + 1;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  vellora::fuzz::use_dictionary(argc, argv, "json.dict");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  BackupRead read = vellora::services::read_backup_text(text);
  if (read.outcome != BackupRead::Outcome::project_found) return 0;
  if (nesting_depth(read.project.root()) > kMaxBackupProjectDepth) {
    std::fprintf(stderr, "the backup's project nests deeper than %zu\n", kMaxBackupProjectDepth);
    std::abort();
  }
  vellora::schemas::try_take<vellora::schemas::ProjectDetail>(read.project.root());
  return 0;
}
