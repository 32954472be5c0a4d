#include "generators/engine/private_temp_dir.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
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
constexpr mode_t kOwnerOnlyFolder = 0700;
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr std::string_view kRandomPattern = "XXXXXX";
constexpr int kCreateAttempts = 8;
// Names a folder through one of this process's descriptors: /proc/self/fd for this process,
// /proc/PID/fd for its children.
constexpr const char* kOwnDescriptors = "/proc/self/fd";
constexpr const char* kProcesses = "/proc";
constexpr const char* kDescriptors = "fd";

std::system_error errno_error(const std::string& what) {
  return std::system_error(errno, std::generic_category(), what);
}
}  // namespace

OpenFolder::OpenFolder(UniqueFd fd, fs::path path) : fd_(std::move(fd)), path_(std::move(path)) {}

OpenFolder OpenFolder::make_folder(const std::string& name) const {
  const fs::path named = path_ / name;
  if (::mkdirat(fd(), name.c_str(), kOwnerOnlyFolder) != 0)
    throw errno_error("Cannot create " + named.string());
  UniqueFd inner(::openat(fd(), name.c_str(), kFolderFlags));
  if (!inner) throw errno_error("Cannot open " + named.string());
  return {std::move(inner), named};
}

fs::path OpenFolder::through_descriptor() const {
  return fs::path(kProcesses) / std::to_string(::getpid()) / kDescriptors / std::to_string(fd());
}

PrivateTempDir::PrivateTempDir(const fs::path& root, std::string_view prefix) {
  const fs::path parent = root.empty() ? fs::temp_directory_path() : root;
  // Reached without following a link below the data folder; the new folder is made in the
  // folder so reached, named through its descriptor.
  UniqueFd parent_folder = open_folder(parent, MissingFolders::kCreate);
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
    const fs::path named = parent / name;
    UniqueFd folder(::openat(parent_folder.get(), name.c_str(), kFolderFlags));
    if (folder && lock_while_in_use(folder.get(), parent_folder.get(), name)) {
      parent_ = std::move(parent_folder);
      name_ = name;
      folder_ = OpenFolder(std::move(folder), named);
      return;
    }
    if (!folder && errno != ENOENT) throw errno_error("Cannot open " + named.string());
    if (attempt == kCreateAttempts) {
      throw std::system_error(EEXIST, std::generic_category(),
                              "Cannot create a temporary folder under " + parent.string());
    }
  }
}

PrivateTempDir::~PrivateTempDir() {
  if (folder_.fd() < 0) return;
  // Wherever the folder now is, only what it holds goes; its name goes only where it still
  // names this folder, so nothing that stands in its place is touched.
  if (remove_folder_contents(folder_.fd()) && is_named_in(folder_.fd(), parent_.get(), name_))
    ::unlinkat(parent_.get(), name_.c_str(), AT_REMOVEDIR);
}

fs::path write_private_file(const OpenFolder& folder, const std::string& name,
                            std::string_view contents) {
  const fs::path shown = folder.path() / name;
  UniqueFd fd(::openat(folder.fd(), name.c_str(),
                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kOwnerOnlyFile));
  if (!fd) throw errno_error("Cannot create " + shown.string());
  std::size_t done = 0;
  while (done < contents.size()) {
    const ssize_t written = ::write(fd.get(), contents.data() + done, contents.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) {
      const std::system_error error = errno_error("Cannot write " + shown.string());
      ::unlinkat(folder.fd(), name.c_str(), 0);
      throw error;
    }
    done += static_cast<std::size_t>(written);
  }
  return folder.through_descriptor() / name;
}

PrivateTempFile::PrivateTempFile(const OpenFolder& folder, std::string name,
                                 std::string_view contents)
    : folder_(UniqueFd(::fcntl(folder.fd(), F_DUPFD_CLOEXEC, 0)), folder.path()),
      name_(std::move(name)) {
  if (folder_.fd() < 0) throw errno_error("Cannot open " + folder.path().string());
  path_ = write_private_file(folder_, name_, contents);
}

PrivateTempFile::~PrivateTempFile() {
  ::unlinkat(folder_.fd(), name_.c_str(), 0);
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
