/*
 * Finds the renderer's packaged native folder beside the program and puts it at the front of PATH,
 * at most once, under a lock shared by all callers.
 */
#include "native_runtime.h"

#include <stdlib.h>

#include <mutex>
#include <string>
#include <string_view>
#include <system_error>

#include "common/program_location.h"

namespace vellora {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kNativeFolderName = "renderer-native";
constexpr const char* kSearchPathVariable = "PATH";
#ifdef _WIN32
constexpr char kSearchPathSeparator = ';';
#else
constexpr char kSearchPathSeparator = ':';
#endif

// Splits on the separator and compares whole entries; for example, "/a:/b" contains "/b" but not
// "/" or "/a:/b". The `<=` lets an empty trailing entry be checked too.
bool search_path_contains(std::string_view search_path, std::string_view folder) {
  std::size_t start = 0;
  while (start <= search_path.size()) {
    std::size_t end = search_path.find(kSearchPathSeparator, start);
    if (end == std::string_view::npos) end = search_path.size();
    if (search_path.substr(start, end - start) == folder) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

fs::path renderer_native_dir() {
  return program_dir() / kNativeFolderName;
}

void prepare_native_runtime() {
  prepare_native_runtime(renderer_native_dir());
}

void prepare_native_runtime(const fs::path& native_dir) {
  std::error_code error;
  // A missing folder, or an error while checking it, leaves PATH unchanged.
  if (!fs::is_directory(native_dir, error)) return;
  // Renders call this from several threads; the environment must change only once.
  static std::mutex environment_mutex;
  std::lock_guard lock(environment_mutex);
  const std::string folder = native_dir.string();
  const char* current = ::getenv(kSearchPathVariable);
  // Checking while holding the lock keeps two threads from both prepending the folder.
  if (current != nullptr && search_path_contains(current, folder)) return;
  // With no PATH at all, the folder becomes the whole value.
  const std::string updated =
      current == nullptr ? folder : folder + kSearchPathSeparator + std::string(current);
  ::setenv(kSearchPathVariable, updated.c_str(), /*overwrite=*/1);
}

}  // namespace vellora
