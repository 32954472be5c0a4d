#include "data_root_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "common/app_paths.h"

namespace vellora {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLockFileName = ".vellora-backend.lock";
constexpr mode_t kLockFileMode = 0644;

// Takes the lock on the open file or folder without waiting; `folder` is the one named when it
// is held.
void lock_without_waiting(int fd, const fs::path& folder) {
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) {
      throw StartupError("Another vellora-backend is already running on the data folder " +
                         folder.string() + "; this one ends without changing anything.");
    }
    throw StartupError("Cannot lock the data folder " + folder.string() + ": " +
                       std::strerror(errno));
  }
}

// The folder itself is locked, not a file in it: a file can be removed or replaced by a new one
// of the same name while its lock is held, which makes a second lock possible; a folder that
// holds the data cannot.
UniqueFd lock_folder(const fs::path& folder, const fs::path& data_root) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) {
    throw StartupError("Cannot create application data directories under " + data_root.string() +
                       ": " + error.message());
  }
  // Closed on exec: the renderer's browser must not keep the lock after this process ends.
  UniqueFd opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!opened) {
    throw StartupError("Cannot open the data folder " + folder.string() + ": " +
                       std::strerror(errno));
  }
  lock_without_waiting(opened.get(), folder);
  return opened;
}

}  // namespace

DataRootLock::DataRootLock(const AppPaths& paths)
    : data_root_(lock_folder(paths.app_data_dir, paths.app_data_dir)) {
  // Also when it lies inside the root: another root's VELLORA_DATA_DIR may name it.
  if (paths.data_dir != paths.app_data_dir)
    database_folder_ = lock_folder(paths.data_dir, paths.app_data_dir);
  // Earlier builds lock this file instead of the folder; it is taken too, so that one of them
  // started on the same folder is refused as well.
  const fs::path file = paths.app_data_dir / kLockFileName;
  lock_file_.reset(::openat(data_root_.get(), kLockFileName,
                            O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, kLockFileMode));
  if (!lock_file_) {
    throw StartupError("Cannot open the lock file " + file.string() + ": " + std::strerror(errno));
  }
  lock_without_waiting(lock_file_.get(), paths.app_data_dir);
}

}  // namespace vellora
