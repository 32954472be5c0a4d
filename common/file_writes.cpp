#include "common/file_writes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdio.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <string>
#include <system_error>

#include "common/in_use_lock.h"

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

// ".{name}.partial-XXXXXX" beside the target.
fs::path partial_name_pattern(const fs::path& target) {
  return target.parent_path() /
         ("." + target.filename().string() + std::string(kPartialMarker) + "XXXXXX");
}

[[noreturn]] void fail(const char* what, const fs::path& target, int error) {
  throw fs::filesystem_error(what, target, std::error_code(error, std::generic_category()));
}

// A uniquely named temporary file beside the target, removed unless it was renamed into place.
class TemporarySibling {
 public:
  explicit TemporarySibling(const fs::path& target) : target_(target) {
    // Locked while it exists, so that the start-up sweep of a copy of this program sharing the
    // folder leaves it alone; one that such a sweep removed before the lock is made anew.
    for (int attempt = 1;; ++attempt) {
      std::string pattern = partial_name_pattern(target).string();
      fd_ = ::mkstemp(pattern.data());
      if (fd_ < 0) fail("cannot create a temporary file", target, errno);
      path_ = pattern;
      if (lock_while_in_use(fd_, path_)) return;
      ::close(fd_);
      fd_ = -1;
      if (attempt == kCreateAttempts) fail("cannot create a temporary file", target, EEXIST);
    }
  }
  TemporarySibling(const TemporarySibling&) = delete;
  TemporarySibling& operator=(const TemporarySibling&) = delete;
  // The lock goes with the descriptor, after the file has left its temporary name.
  ~TemporarySibling() {
    if (!renamed_ && !path_.empty()) ::unlink(path_.c_str());
    if (fd_ >= 0) ::close(fd_);
  }

  int fd() const { return fd_; }
  const fs::path& path() const { return path_; }

  // Flushes the content to disk; the file stays open, and so locked, until it has its name.
  void finish() {
    if (::fchmod(fd_, kWrittenFileMode) != 0 || ::fsync(fd_) != 0)
      fail("cannot write", target_, errno);
  }

  void commit() {
    finish();
    if (::rename(path_.c_str(), target_.c_str()) != 0) fail("cannot replace", target_, errno);
    renamed_ = true;
  }

  // After finish(): moves the file to `target` unless something of that name exists (false).
  bool publish_without_replacing(const fs::path& target) {
    if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
      renamed_ = true;
      return true;
    }
    if (errno == EEXIST) return false;
    // File systems without the no-replace rename: a hard link fails on an existing name too;
    // the destructor then removes the temporary name.
    if (errno != EINVAL && errno != ENOSYS) fail("cannot write", target, errno);
    if (::link(path_.c_str(), target.c_str()) != 0) {
      if (errno == EEXIST) return false;
      fail("cannot write", target, errno);
    }
    return true;
  }

 private:
  fs::path target_;
  fs::path path_;
  int fd_ = -1;
  bool renamed_ = false;
};

void write_all(const TemporarySibling& file, std::string_view content, const fs::path& target) {
  std::size_t written = 0;
  while (written < content.size()) {
    const ssize_t n = ::write(file.fd(), content.data() + written, content.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("cannot write", target, errno);
    }
    written += static_cast<std::size_t>(n);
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

void remove_partial_file(const fs::directory_entry& entry) {
  std::error_code error;
  if (entry.is_regular_file(error) && !entry.is_symlink(error) &&
      is_partial_file_name(entry.path().filename().string()))
    remove_unless_in_use(entry.path());
}

}  // namespace

void write_file_atomically(const fs::path& target, std::string_view content) {
  TemporarySibling file(target);
  write_all(file, content, target);
  file.commit();
}

void copy_file_atomically(const fs::path& source, const fs::path& target) {
  fs::create_directories(target.parent_path());
  TemporarySibling file(target);
  fs::copy_file(source, file.path(), fs::copy_options::overwrite_existing);
  fs::last_write_time(file.path(), fs::last_write_time(source));
  file.commit();
}

fs::path write_file_under_free_name(const fs::path& folder, std::string_view content,
                                    const std::function<std::string(int)>& candidate_name,
                                    int max_candidates) {
  // A short hidden name of its own: the candidates may already use the whole name length.
  TemporarySibling file(folder / kFreeNameTemporaryStem);
  write_all(file, content, folder);
  file.finish();
  for (int number = 1; number <= max_candidates; ++number) {
    fs::path target = folder / candidate_name(number);
    if (file.publish_without_replacing(target)) return target;
  }
  fail("no free file name", folder / candidate_name(1), EEXIST);
}

void remove_abandoned_partial_files(const fs::path& folder, FolderDepth depth) noexcept {
  std::error_code error;
  if (depth == FolderDepth::kWholeTree) {
    for (fs::recursive_directory_iterator
             it(folder, fs::directory_options::skip_permission_denied, error),
         end;
         !error && it != end; it.increment(error))
      remove_partial_file(*it);
  } else {
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
      remove_partial_file(*it);
  }
}

}  // namespace vellora
