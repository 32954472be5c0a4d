#include "data_root_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "common/app_paths.h"

namespace vellora {
namespace {

constexpr const char* kLockFileName = ".vellora-backend.lock";
constexpr mode_t kLockFileMode = 0644;

}  // namespace

DataRootLock::DataRootLock(const std::filesystem::path& data_root) {
  std::error_code error;
  std::filesystem::create_directories(data_root, error);
  if (error) {
    throw StartupError("Cannot create the data folder " + data_root.string() + ": " +
                       error.message());
  }
  const std::filesystem::path file = data_root / kLockFileName;
  // Closed on exec: the renderer's browser must not keep the lock after this process ends.
  file_.reset(::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, kLockFileMode));
  if (!file_) {
    throw StartupError("Cannot open the lock file " + file.string() + ": " + std::strerror(errno));
  }
  while (::flock(file_.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) {
      throw StartupError("Another vellora-backend is already running on the data folder " +
                         data_root.string() + "; this one ends without changing anything.");
    }
    throw StartupError("Cannot lock the data folder " + data_root.string() + ": " +
                       std::strerror(errno));
  }
}

}  // namespace vellora
