#include "data_root_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "common/app_paths.h"
#include "common/link_free_folders.h"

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
DataRootLock::HeldFolder lock_folder(const fs::path& folder, const fs::path& data_root) {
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
  struct stat status {};
  if (::fstat(opened.get(), &status) != 0) {
    throw StartupError("Cannot read the data folder " + folder.string() + ": " +
                       std::strerror(errno));
  }
  return {folder.lexically_normal(), std::move(opened), status.st_dev, status.st_ino};
}

// The walks below `held` start at its open folder from here on.
void hold_for_walks(const DataRootLock::HeldFolder& held) {
  UniqueFd copy(::fcntl(held.folder.get(), F_DUPFD_CLOEXEC, 0));
  if (!copy) {
    throw StartupError("Cannot open the data folder " + held.path.string() + ": " +
                       std::strerror(errno));
  }
  hold_link_free_root(held.path, std::move(copy));
}

bool path_names(const DataRootLock::HeldFolder& held) noexcept {
  struct stat status {};
  return ::stat(held.path.c_str(), &status) == 0 && status.st_dev == held.device &&
         status.st_ino == held.inode;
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
  lock_file_.reset(::openat(data_root_.folder.get(), kLockFileName,
                            O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, kLockFileMode));
  if (!lock_file_) {
    throw StartupError("Cannot open the lock file " + file.string() + ": " + std::strerror(errno));
  }
  lock_without_waiting(lock_file_.get(), paths.app_data_dir);
  hold_for_walks(data_root_);
  if (database_folder_) hold_for_walks(*database_folder_);
}

std::optional<fs::path> DataRootLock::folder_gone_from_path() const noexcept {
  if (!path_names(data_root_)) return data_root_.path;
  if (database_folder_ && !path_names(*database_folder_)) return database_folder_->path;
  return std::nullopt;
}

}  // namespace vellora
