#include "common/in_use_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace vellora {
namespace {

namespace fs = std::filesystem;

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True when `path` still names the file open as `fd`.
bool path_names(int fd, const fs::path& path) {
  struct stat opened {};
  struct stat named {};
  return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 &&
         same_file(opened, named);
}

// Closes the descriptor when the sweep of one entry is done, after the removal.
class SweptDescriptor {
 public:
  explicit SweptDescriptor(int fd) : fd_(fd) {}
  SweptDescriptor(const SweptDescriptor&) = delete;
  SweptDescriptor& operator=(const SweptDescriptor&) = delete;
  ~SweptDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// Takes the lock, waiting while a sweep holds it.
void lock_waiting(int fd, const std::string& shown_name) {
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    // A file system without these locks: the path stays unlocked, and a sweep on the same file
    // system cannot lock it either, so it keeps it.
    if (errno == ENOLCK || errno == EOPNOTSUPP || errno == EBADF) break;
    throw std::system_error(errno, std::generic_category(), "Cannot lock " + shown_name);
  }
}

}  // namespace

bool lock_while_in_use(int fd, const fs::path& path) {
  lock_waiting(fd, path.string());
  return path_names(fd, path);
}

bool lock_while_in_use(int fd, int folder, const std::string& name) {
  lock_waiting(fd, name);
  struct stat opened {};
  struct stat named {};
  return ::fstat(fd, &opened) == 0 &&
         ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         same_file(opened, named);
}

bool remove_unless_in_use(const fs::path& path) noexcept {
  struct stat named {};
  if (::lstat(path.c_str(), &named) != 0) return false;
  if (!S_ISREG(named.st_mode) && !S_ISDIR(named.st_mode)) return false;
  const SweptDescriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) return false;
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return false;
  // The lock is ours: the owner has ended, or has not locked its new path yet and will see it
  // gone. The path must still be the one inspected.
  if (!path_names(fd.get(), path)) return false;
  std::error_code error;
  fs::remove_all(path, error);
  return !error;
}

}  // namespace vellora
