#include "generators/private_temp_dir.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

#include "common/in_use_lock.h"
#include "common/link_free_folders.h"

namespace vellora::generators {
namespace fs = std::filesystem;

namespace {
constexpr mode_t kOwnerOnlyFile = 0600;
constexpr std::string_view kRandomPattern = "XXXXXX";
constexpr int kCreateAttempts = 8;
// Names a folder through one of this process's descriptors.
constexpr const char* kOwnDescriptors = "/proc/self/fd";

std::system_error errno_error(const std::string& what) {
  return std::system_error(errno, std::generic_category(), what);
}
}  // namespace

PrivateTempDir::PrivateTempDir(const fs::path& root, std::string_view prefix) {
  const fs::path parent = root.empty() ? fs::temp_directory_path() : root;
  // Reached without following a link below the data folder; the new folder is made in the
  // folder so reached, named through its descriptor.
  const UniqueFd parent_folder = open_folder(parent, MissingFolders::kCreate);
  const fs::path reached = fs::path(kOwnDescriptors) / std::to_string(parent_folder.get());
  // A start-up sweep of another process can remove a new folder only before it is locked; then
  // a new one is made.
  for (int attempt = 1;; ++attempt) {
    // mkdtemp creates the folder with mode 0700.
    std::string pattern = (reached / (std::string(prefix) + std::string(kRandomPattern))).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw errno_error("Cannot create a temporary folder under " + parent.string());
    }
    const std::string name = fs::path(pattern).filename().string();
    const std::string named = (parent / name).string();
    UniqueFd folder(::openat(parent_folder.get(), name.c_str(),
                             O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder && lock_while_in_use(folder.get(), parent_folder.get(), name)) {
      path_ = named;
      in_use_ = std::move(folder);
      return;
    }
    if (!folder && errno != ENOENT) throw errno_error("Cannot open " + named);
    if (attempt == kCreateAttempts) {
      throw std::system_error(EEXIST, std::generic_category(),
                              "Cannot create a temporary folder under " + parent.string());
    }
  }
}

PrivateTempDir::PrivateTempDir(PrivateTempDir&& other) noexcept
    : path_(std::exchange(other.path_, {})), in_use_(std::move(other.in_use_)) {}

PrivateTempDir::~PrivateTempDir() {
  if (path_.empty()) return;
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void write_private_file(const fs::path& path, std::string_view contents) {
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kOwnerOnlyFile));
  if (!fd) throw errno_error("Cannot create " + path.string());
  std::size_t done = 0;
  while (done < contents.size()) {
    const ssize_t written = ::write(fd.get(), contents.data() + done, contents.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) {
      const std::system_error error = errno_error("Cannot write " + path.string());
      ::unlink(path.c_str());
      throw error;
    }
    done += static_cast<std::size_t>(written);
  }
}

PrivateTempFile::PrivateTempFile(fs::path path, std::string_view contents)
    : path_(std::move(path)) {
  write_private_file(path_, contents);
}

PrivateTempFile::~PrivateTempFile() {
  ::unlink(path_.c_str());
}

void remove_abandoned_temp_dirs(const fs::path& root, std::string_view prefix) {
  const auto is_random_part = [](std::string_view part) {
    return part.size() == kRandomPattern.size() &&
           std::all_of(part.begin(), part.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
  };
  try {
    // Reached as the folders are made: a link on the way leads the sweep nowhere.
    const UniqueFd folder = open_folder(root);
    for (const FolderEntry& entry : folder_entries(folder.get())) {
      if (entry.kind == EntryKind::kFolder && entry.name.starts_with(prefix) &&
          is_random_part(std::string_view(entry.name).substr(prefix.size())))
        remove_unless_in_use(folder.get(), entry.name);
    }
  } catch (const std::exception&) {
    // Missing, unreadable or a link: nothing in it is removed.
  }
}

}  // namespace vellora::generators
