#pragma once
// Temporary folders and files that only this user can read, removed when their owner goes. Each
// is made, written and removed only through the descriptor of the folder that holds it, so a link
// planted on the way afterwards can neither take a page outside nor have an outside folder
// removed in its place.
#include <filesystem>
#include <string>
#include <string_view>

#include "common/unique_fd.h"

namespace vellora::generators {

// A private folder open for the *at calls, with the name it was made under (for messages).
class OpenFolder {
 public:
  OpenFolder() = default;
  OpenFolder(UniqueFd fd, std::filesystem::path path);

  int fd() const { return fd_.get(); }
  const std::filesystem::path& path() const { return path_; }
  // A name that leads to this folder through this process's descriptor, whatever is renamed or
  // planted on its path since: for the browser, which reads and writes by name.
  std::filesystem::path through_descriptor() const;

  // Creates the owner-only folder `name` inside, open. Throws std::system_error.
  OpenFolder make_folder(const std::string& name) const;

 private:
  UniqueFd fd_;
  std::filesystem::path path_;
};

class PrivateTempDir {
 public:
  // Creates a fresh folder named prefix plus a random suffix under root (created with its
  // parents; the system's temporary folder when root is empty), locked as in use for as long as
  // this object lives. Throws LinkRefused for a link on the way, else std::system_error.
  PrivateTempDir(const std::filesystem::path& root, std::string_view prefix);
  PrivateTempDir(PrivateTempDir&& other) noexcept = default;
  PrivateTempDir& operator=(PrivateTempDir&&) = delete;
  PrivateTempDir(const PrivateTempDir&) = delete;
  PrivateTempDir& operator=(const PrivateTempDir&) = delete;
  // Empties the folder through its descriptor, then removes it when root still holds it under
  // its name.
  ~PrivateTempDir();

  const std::filesystem::path& path() const { return folder_.path(); }
  const OpenFolder& folder() const { return folder_; }

 private:
  UniqueFd parent_;
  std::string name_;
  OpenFolder folder_;  // its descriptor holds the lock until the folder has been removed
};

// Removes the folders under root that a PrivateTempDir with this prefix left when its process
// ended without removing them; a folder that a running process holds is kept. Never throws.
void remove_abandoned_temp_dirs(const std::filesystem::path& root, std::string_view prefix);

// Creates `name` (which must not exist yet) in the folder with owner-only permissions, holding
// contents; answers its name through the folder's descriptor. Throws std::system_error and leaves
// no file behind.
std::filesystem::path write_private_file(const OpenFolder& folder, const std::string& name,
                                         std::string_view contents);

// A file written by write_private_file and removed from the same folder when this object goes.
class PrivateTempFile {
 public:
  PrivateTempFile(const OpenFolder& folder, std::string name, std::string_view contents);
  PrivateTempFile(const PrivateTempFile&) = delete;
  PrivateTempFile& operator=(const PrivateTempFile&) = delete;
  ~PrivateTempFile();

  // Its name through the descriptor of its folder, which this object holds.
  const std::filesystem::path& path() const { return path_; }

 private:
  OpenFolder folder_;
  std::string name_;
  std::filesystem::path path_;
};

}  // namespace vellora::generators
