#pragma once
// One backend per data folder: exclusive locks on the data root and on the database folder, held
// for the process's whole life. Two backends sharing either would each cache and rewrite the
// library files, or write one database, and lose the other's changes.
#include "common/unique_fd.h"

namespace vellora {

struct AppPaths;

class DataRootLock {
 public:
  // Creates the data root and the database folder when missing (nothing else) and locks them
  // without waiting. Throws StartupError with one sentence when another process holds either or
  // a lock cannot be taken.
  explicit DataRootLock(const AppPaths& paths);

 private:
  UniqueFd data_root_;
  UniqueFd database_folder_;
  UniqueFd lock_file_;
};

}  // namespace vellora
