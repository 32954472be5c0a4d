#include "common/in_use_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "common/link_free_folders.h"
#include "common/unique_fd.h"

namespace vellora {
namespace {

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

bool lock_while_in_use(int fd, int folder, const std::string& name) {
  lock_waiting(fd, name);
  return is_named_in(fd, folder, name);
}

bool remove_unless_in_use(int folder, const std::string& name) noexcept {
  struct stat named {};
  if (::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) return false;
  const bool is_folder = S_ISDIR(named.st_mode);
  if (!is_folder && !S_ISREG(named.st_mode)) return false;
  const UniqueFd opened(
      ::openat(folder, name.c_str(),
               O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (is_folder ? O_DIRECTORY : 0)));
  if (!opened) return false;
  if (::flock(opened.get(), LOCK_EX | LOCK_NB) != 0) return false;
  // The lock is ours: the owner has ended, or has not locked its new path yet and will see it
  // gone. The name must still be the one inspected.
  if (!is_named_in(opened.get(), folder, name)) return false;
  if (!is_folder) return ::unlinkat(folder, name.c_str(), 0) == 0;
  // Emptied through the descriptor inspected, so a link swapped in under the name meanwhile
  // leads nowhere.
  return remove_folder_contents(opened.get()) &&
         ::unlinkat(folder, name.c_str(), AT_REMOVEDIR) == 0;
}

}  // namespace vellora
