#include "generators/private_temp_dir.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

#include "generators/unique_fd.h"

namespace vellora::generators {
namespace fs = std::filesystem;

namespace {
constexpr mode_t kOwnerOnlyFile = 0600;

std::system_error errno_error(const std::string& what) {
  return std::system_error(errno, std::generic_category(), what);
}
}  // namespace

PrivateTempDir::PrivateTempDir(const fs::path& root, std::string_view prefix) {
  const fs::path parent = root.empty() ? fs::temp_directory_path() : root;
  fs::create_directories(parent);
  // mkdtemp creates the folder with mode 0700.
  std::string pattern = (parent / (std::string(prefix) + "XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw errno_error("Cannot create a temporary folder under " + parent.string());
  }
  path_ = pattern;
}

PrivateTempDir::PrivateTempDir(PrivateTempDir&& other) noexcept
    : path_(std::exchange(other.path_, {})) {}

PrivateTempDir::~PrivateTempDir() {
  if (path_.empty()) return;
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void write_private_file(const fs::path& path, std::string_view contents) {
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kOwnerOnlyFile));
  if (!fd) throw errno_error("Cannot create " + path.string());
  std::size_t done = 0;
  while (done < contents.size()) {
    const ssize_t written = ::write(fd.get(), contents.data() + done, contents.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) {
      const std::system_error error = errno_error("Cannot write " + path.string());
      ::unlink(path.c_str());
      throw error;
    }
    done += static_cast<std::size_t>(written);
  }
}

PrivateTempFile::PrivateTempFile(fs::path path, std::string_view contents)
    : path_(std::move(path)) {
  write_private_file(path_, contents);
}

PrivateTempFile::~PrivateTempFile() {
  ::unlink(path_.c_str());
}

}  // namespace vellora::generators
