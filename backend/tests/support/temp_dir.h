#pragma once
// A private folder for one test, removed with everything in it when the test ends.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

namespace vellora::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Whole-file helpers for fixtures.
void write_file(const std::filesystem::path& file, const std::string& content);
std::string read_file(const std::filesystem::path& file);

// Every file and folder below a root, by relative path, with its size and modification time: two
// equal trees mean nothing was written there in between.
using FolderTree =
    std::map<std::string, std::pair<std::uintmax_t, std::filesystem::file_time_type>>;
FolderTree tree_of(const std::filesystem::path& root);

}  // namespace vellora::testing
