#pragma once
// One backend per data folder: exclusive locks on the data root and on the database folder, held
// for the process's whole life. Two backends sharing either would each cache and rewrite the
// library files, or write one database, and lose the other's changes.
#include <sys/types.h>

#include <filesystem>
#include <optional>

#include "common/unique_fd.h"

namespace vellora {

struct AppPaths;

class DataRootLock {
 public:
  // Creates the data root and the database folder when missing (nothing else) and locks them
  // without waiting. Throws StartupError with one sentence when another process holds either or
  // a lock cannot be taken.
  // From here on the program's walks below the data root (and the database folder, when it is a
  // root of its own) start at the locked folders, never at their paths again.
  explicit DataRootLock(const AppPaths& paths);

  // The first locked folder whose path no longer names it (renamed away, removed, or another
  // folder standing in its place); std::nullopt while both paths name what is held. One stat of
  // each path, never throws.
  std::optional<std::filesystem::path> folder_gone_from_path() const noexcept;

  // A locked folder, with what it was when it was locked.
  struct HeldFolder {
    std::filesystem::path path;
    UniqueFd folder;
    dev_t device = 0;
    ino_t inode = 0;
  };

 private:
  HeldFolder data_root_;
  std::optional<HeldFolder> database_folder_;
  UniqueFd lock_file_;
};

}  // namespace vellora
