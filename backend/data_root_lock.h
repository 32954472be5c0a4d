#pragma once
// One backend per data folder: an exclusive lock on a file in the data root, held for the
// process's whole life. Two backends sharing the folder would each cache and rewrite the library
// files and lose the other's changes.
#include <filesystem>

#include "common/unique_fd.h"

namespace vellora {

class DataRootLock {
 public:
  // Creates the data root when missing (nothing else) and takes the lock without waiting.
  // Throws StartupError with one sentence when another process holds it or it cannot be taken.
  explicit DataRootLock(const std::filesystem::path& data_root);

 private:
  UniqueFd file_;
};

}  // namespace vellora
