#pragma once
// Temporary folders and files that only this user can read, removed when their owner goes.
#include <filesystem>
#include <string_view>

#include "common/unique_fd.h"

namespace vellora::generators {

class PrivateTempDir {
 public:
  // Creates a fresh folder named prefix plus a random suffix under root (created with its
  // parents; the system's temporary folder when root is empty), locked as in use for as long as
  // this object lives. Throws std::system_error.
  PrivateTempDir(const std::filesystem::path& root, std::string_view prefix);
  PrivateTempDir(PrivateTempDir&& other) noexcept;
  PrivateTempDir& operator=(PrivateTempDir&&) = delete;
  PrivateTempDir(const PrivateTempDir&) = delete;
  PrivateTempDir& operator=(const PrivateTempDir&) = delete;
  ~PrivateTempDir();

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  UniqueFd in_use_;  // the lock, held until the folder has been removed
};

// Removes the folders under root that a PrivateTempDir with this prefix left when its process
// ended without removing them; a folder that a running process holds is kept. Never throws.
void remove_abandoned_temp_dirs(const std::filesystem::path& root, std::string_view prefix);

// Creates path (which must not exist yet) with owner-only permissions, holding contents. Throws
// std::system_error and leaves no file behind.
void write_private_file(const std::filesystem::path& path, std::string_view contents);

// A file written by write_private_file and removed when this object goes.
class PrivateTempFile {
 public:
  PrivateTempFile(std::filesystem::path path, std::string_view contents);
  PrivateTempFile(const PrivateTempFile&) = delete;
  PrivateTempFile& operator=(const PrivateTempFile&) = delete;
  ~PrivateTempFile();

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace vellora::generators
