#include "common/file_writes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdio.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "common/in_use_lock.h"
#include "common/link_free_folders.h"
#include "common/unique_fd.h"

namespace vellora {
namespace {

namespace fs = std::filesystem;

constexpr mode_t kWrittenFileMode = 0644;
constexpr const char* kFreeNameTemporaryStem = "new-file";
constexpr std::string_view kPartialMarker = ".partial-";
// mkstemp's random part: six letters or digits.
constexpr std::size_t kRandomPartLength = 6;
// A sweep can remove a new temporary file only in the moment before it is locked.
constexpr int kCreateAttempts = 8;
constexpr std::size_t kCopyChunkBytes = 1 << 16;

constexpr std::string_view kRandomAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr mode_t kTemporaryFileMode = 0600;

[[noreturn]] void fail(const char* what, const fs::path& target, int error) {
  throw fs::filesystem_error(what, target, std::error_code(error, std::generic_category()));
}

// ".{name}.partial-XXXXXX" with a fresh random part, as mkstemp would make it.
std::string partial_name(const std::string& target_name) {
  static thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, kRandomAlphabet.size() - 1);
  std::string name = "." + target_name + std::string(kPartialMarker);
  for (std::size_t index = 0; index < kRandomPartLength; ++index)
    name += kRandomAlphabet[pick(random)];
  return name;
}

// A uniquely named temporary file beside the target, removed unless it was renamed into place.
// Every step works on the open folder, so a link swapped in on the way is never followed.
class TemporarySibling {
 public:
  // `folder` holds the target, whose own name is `target.filename()`.
  TemporarySibling(UniqueFd folder, const fs::path& target)
      : folder_(std::move(folder)), target_(target) {
    // Locked while it exists, so that the start-up sweep of a copy of this program sharing the
    // folder leaves it alone; one that such a sweep removed before the lock is made anew.
    for (int attempt = 1;; ++attempt) {
      std::string name = partial_name(target.filename().string());
      fd_ = ::openat(folder_.get(), name.c_str(),
                     O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kTemporaryFileMode);
      if (fd_ < 0 && errno == EEXIST && attempt < kCreateAttempts) continue;
      if (fd_ < 0) fail("cannot create a temporary file", target, errno);
      name_ = std::move(name);
      if (lock_while_in_use(fd_, folder_.get(), name_)) return;
      ::close(fd_);
      fd_ = -1;
      name_.clear();
      if (attempt == kCreateAttempts) fail("cannot create a temporary file", target, EEXIST);
    }
  }
  TemporarySibling(const TemporarySibling&) = delete;
  TemporarySibling& operator=(const TemporarySibling&) = delete;
  // The lock goes with the descriptor, after the file has left its temporary name.
  ~TemporarySibling() {
    if (!renamed_ && !name_.empty()) ::unlinkat(folder_.get(), name_.c_str(), 0);
    if (fd_ >= 0) ::close(fd_);
  }

  int fd() const { return fd_; }

  // Flushes the content to disk; the file stays open, and so locked, until it has its name.
  void finish() {
    if (::fchmod(fd_, kWrittenFileMode) != 0 || ::fsync(fd_) != 0)
      fail("cannot write", target_, errno);
  }

  void commit() {
    finish();
    // A link in the target's place is replaced, never followed.
    if (::renameat(folder_.get(), name_.c_str(), folder_.get(), target_.filename().c_str()) != 0)
      fail("cannot replace", target_, errno);
    renamed_ = true;
  }

  // After finish(): moves the file to `name` in its folder unless something of that name exists
  // (false).
  bool publish_without_replacing(const std::string& name) {
    const fs::path shown = target_.parent_path() / name;
    if (::renameat2(folder_.get(), name_.c_str(), folder_.get(), name.c_str(), RENAME_NOREPLACE) ==
        0) {
      renamed_ = true;
      return true;
    }
    if (errno == EEXIST) return false;
    // File systems without the no-replace rename: a hard link fails on an existing name too;
    // the destructor then removes the temporary name.
    if (errno != EINVAL && errno != ENOSYS) fail("cannot write", shown, errno);
    if (::linkat(folder_.get(), name_.c_str(), folder_.get(), name.c_str(), 0) != 0) {
      if (errno == EEXIST) return false;
      fail("cannot write", shown, errno);
    }
    return true;
  }

 private:
  UniqueFd folder_;
  fs::path target_;
  std::string name_;
  int fd_ = -1;
  bool renamed_ = false;
};

void write_all(int fd, std::string_view content, const fs::path& target) {
  std::size_t written = 0;
  while (written < content.size()) {
    const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("cannot write", target, errno);
    }
    written += static_cast<std::size_t>(n);
  }
}

// Copies the open source's bytes into the open target.
void copy_all(int source, int target, const fs::path& shown) {
  std::array<char, kCopyChunkBytes> chunk{};
  while (true) {
    const ssize_t got = ::read(source, chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) fail("cannot read", shown, errno);
    if (got == 0) return;
    write_all(target, std::string_view(chunk.data(), static_cast<std::size_t>(got)), shown);
  }
}

bool is_partial_file_name(std::string_view name) {
  if (!name.starts_with('.') || name.size() < 1 + 1 + kPartialMarker.size() + kRandomPartLength)
    return false;
  const std::size_t marker_at = name.size() - kRandomPartLength - kPartialMarker.size();
  if (name.substr(marker_at, kPartialMarker.size()) != kPartialMarker) return false;
  const std::string_view random_part = name.substr(name.size() - kRandomPartLength);
  return std::all_of(random_part.begin(), random_part.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// In the open folder, and with kWholeTree in each folder below it opened without following a
// link. A folder that cannot be read is kept as it is.
void remove_partial_files_in(int folder, FolderDepth depth) {
  std::vector<FolderEntry> entries;
  try {
    entries = folder_entries(folder);
  } catch (const std::system_error&) {
    return;
  }
  for (const FolderEntry& entry : entries) {
    if (entry.kind == EntryKind::kFile && is_partial_file_name(entry.name)) {
      remove_unless_in_use(folder, entry.name);
    } else if (entry.kind == EntryKind::kFolder && depth == FolderDepth::kWholeTree) {
      const UniqueFd inner(open_below(folder, entry.name, O_RDONLY | O_DIRECTORY));
      if (inner) remove_partial_files_in(inner.get(), depth);
    }
  }
}

}  // namespace

void write_file_atomically(const fs::path& target, std::string_view content) {
  TemporarySibling file(open_folder(target.parent_path()), target);
  write_all(file.fd(), content, target);
  file.commit();
}

void copy_file_atomically(const fs::path& source, const fs::path& target) {
  const UniqueFd from = open_file(source, O_RDONLY | O_NONBLOCK);
  struct stat status {};
  if (::fstat(from.get(), &status) != 0) fail("cannot read", source, errno);
  if (!S_ISREG(status.st_mode)) fail("cannot copy", source, EINVAL);
  TemporarySibling file(open_folder(target.parent_path(), MissingFolders::kCreate), target);
  copy_all(from.get(), file.fd(), source);
  const std::array<timespec, 2> times{status.st_atim, status.st_mtim};
  if (::futimens(file.fd(), times.data()) != 0) fail("cannot write", target, errno);
  file.commit();
}

fs::path write_file_under_free_name(const fs::path& folder, std::string_view content,
                                    const std::function<std::string(int)>& candidate_name,
                                    int max_candidates) {
  // A short hidden name of its own: the candidates may already use the whole name length.
  TemporarySibling file(open_folder(folder), folder / kFreeNameTemporaryStem);
  write_all(file.fd(), content, folder);
  file.finish();
  for (int number = 1; number <= max_candidates; ++number) {
    const std::string name = candidate_name(number);
    if (file.publish_without_replacing(name)) return folder / name;
  }
  fail("no free file name", folder / candidate_name(1), EEXIST);
}

void remove_abandoned_partial_files(const fs::path& folder, FolderDepth depth) noexcept {
  try {
    // Reached as the writes reach it: a link on the way leads the sweep nowhere.
    remove_partial_files_in(open_folder(folder).get(), depth);
  } catch (const std::exception&) {
    // Missing, unreadable or a link: nothing in it is removed.
  }
}

}  // namespace vellora
