#pragma once
// Writing an export (or a backup) into its folder under a free name: never over an existing file,
// never a partial file under the final name, never one name for two exports that run at once.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellora::services {

// Writes `content` into `folder` as `name`, or as the first free of "name (2).ext",
// "name (3).ext" and so on, and answers the path used. The bytes go to a hidden temporary file
// in the folder, are flushed to disk, and are then moved to the candidate name in one step that
// fails when the name exists (rename without replace, else a hard link), so the choice of a
// free name and the publishing of the file are one atomic act, also against other processes.
// Throws std::filesystem::filesystem_error; nothing is left behind after a failure.
std::filesystem::path write_export_file(const std::filesystem::path& folder, std::string_view name,
                                        std::string_view content);

// The bytes of a stored export at `path` inside `folder`: only a regular file, reached from the
// folder one name at a time without following a symbolic link anywhere below it (a link put in
// the export folder or in one of its sub-folders would serve whatever it names). std::nullopt
// when no such file is there or `path` is not inside `folder` (a ".." on the way included);
// throws std::runtime_error when it cannot be read.
std::optional<std::string> read_export_file(const std::filesystem::path& folder,
                                            const std::filesystem::path& path);

// Removes a written export again unless kept: for a failure after the file was written.
class WrittenExport {
 public:
  explicit WrittenExport(std::filesystem::path path) : path_(std::move(path)) {}
  WrittenExport(const WrittenExport&) = delete;
  WrittenExport& operator=(const WrittenExport&) = delete;
  ~WrittenExport();

  const std::filesystem::path& path() const { return path_; }
  void keep() { kept_ = true; }

 private:
  std::filesystem::path path_;
  bool kept_ = false;
};

struct ArchiveEntry {
  std::string name;
  std::string content;
};

// A ZIP archive built in memory with every entry deflated, at the archive's root, in order.
// Entry names must differ. Throws std::runtime_error when the archive cannot be built.
std::string build_zip_archive(const std::vector<ArchiveEntry>& entries);

}  // namespace vellora::services
