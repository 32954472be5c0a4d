#include "common/program_location.h"

#include <algorithm>
#include <system_error>

namespace vellora {
namespace fs = std::filesystem;

fs::path program_dir() {
  std::error_code error;
  fs::path exe = fs::read_symlink("/proc/self/exe", error);
  if (error) return fs::current_path();
  return exe.parent_path();
}

bool is_packaged() {
  // A build of the development tree runs from under that tree's build folder.
  static const bool packaged = [] {
    std::error_code error;
    const fs::path source_root = fs::weakly_canonical(VELLORA_SOURCE_ROOT, error);
    const fs::path dir = fs::weakly_canonical(program_dir(), error);
    auto [source_end, dir_it] =
        std::mismatch(source_root.begin(), source_root.end(), dir.begin(), dir.end());
    return source_end != source_root.end();
  }();
  return packaged;
}

fs::path project_root() {
  return is_packaged() ? program_dir() : fs::path(VELLORA_SOURCE_ROOT);
}

}  // namespace vellora
