/*
 * Creates a uniquely named folder under the system temp directory and removes its whole tree on
 * destruction. The helpers read and write whole files in binary mode, and tree_of snapshots a
 * folder for before-and-after comparison.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace vellora::testing {

TempDir::TempDir() {
  // mkdtemp rewrites the trailing XXXXXX in place, so the pattern must be a mutable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "vellora-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error-code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

void write_file(const std::filesystem::path& file, const std::string& content) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

FolderTree tree_of(const std::filesystem::path& root) {
  FolderTree tree;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    // Folders record size 0, so only their modification time can change.
    const std::uintmax_t size = entry.is_regular_file() ? entry.file_size() : 0;
    tree[entry.path().lexically_relative(root).string()] = {size, entry.last_write_time()};
  }
  return tree;
}

}  // namespace vellora::testing
