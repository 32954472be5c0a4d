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
  // A build of the development tree runs from under that tree or under its build folder, which
  // may lie anywhere else.
  static const bool packaged = [] {
    std::error_code error;
    const fs::path dir = fs::weakly_canonical(program_dir(), error);
    const auto runs_under = [&](const fs::path& root) {
      const fs::path folder = fs::weakly_canonical(root, error);
      return std::mismatch(folder.begin(), folder.end(), dir.begin(), dir.end()).first ==
             folder.end();
    };
    return !runs_under(VELLORA_SOURCE_ROOT) && !runs_under(VELLORA_BUILD_ROOT);
  }();
  return packaged;
}

fs::path project_root() {
  return is_packaged() ? program_dir() : fs::path(VELLORA_SOURCE_ROOT);
}

}  // namespace vellora
