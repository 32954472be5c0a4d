/*
 * Files are written or copied into a uniquely named hidden temporary file in the target's folder.
 * The temporary is then fchmod-ed, fsync-ed, closed and renamed over the target. TemporarySibling
 * owns the descriptor and unlinks the temporary in its destructor unless commit() renamed it, so a
 * throw at any earlier step leaves the target as it was.
 */
#include "file_writes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace vellora {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(const char* what, const fs::path& target, int error) {
  throw fs::filesystem_error(what, target, std::error_code(error, std::generic_category()));
}

// A uniquely named temporary file beside the target, removed unless it was renamed into place.
class TemporarySibling {
 public:
  explicit TemporarySibling(const fs::path& target) : target_(target) {
    std::string pattern =
        (target.parent_path() / ("." + target.filename().string() + ".partial-XXXXXX")).string();
    // mkstemp overwrites the six X's in the buffer with the name it created, so path_ is copied
    // only afterwards.
    fd_ = ::mkstemp(pattern.data());
    if (fd_ < 0) fail("cannot create a temporary file", target, errno);
    path_ = pattern;
  }
  TemporarySibling(const TemporarySibling&) = delete;
  TemporarySibling& operator=(const TemporarySibling&) = delete;
  ~TemporarySibling() {
    if (fd_ >= 0) ::close(fd_);
    // Runs after any throw from the constructor's callers or from commit() before the rename,
    // removing the leftover temporary.
    if (!renamed_) ::unlink(path_.c_str());
  }

  int fd() const { return fd_; }
  const fs::path& path() const { return path_; }

  void commit() {
    if (::fchmod(fd_, 0644) != 0 || ::fsync(fd_) != 0) fail("cannot write", target_, errno);
    const int fd = fd_;
    // Cleared before close, so the destructor never closes this descriptor a second time, even
    // when close fails.
    fd_ = -1;
    if (::close(fd) != 0) fail("cannot write", target_, errno);
    if (::rename(path_.c_str(), target_.c_str()) != 0) fail("cannot replace", target_, errno);
    renamed_ = true;
  }

 private:
  fs::path target_;
  fs::path path_;
  int fd_ = -1;
  bool renamed_ = false;
};

void write_all(const TemporarySibling& file, std::string_view content, const fs::path& target) {
  std::size_t written = 0;
  while (written < content.size()) {
    // write may take only part of the rest, so the loop resumes at the offset reached, and an
    // EINTR retries.
    const ssize_t n = ::write(file.fd(), content.data() + written, content.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("cannot write", target, errno);
    }
    written += static_cast<std::size_t>(n);
  }
}

}  // namespace

void write_file_atomically(const fs::path& target, std::string_view content) {
  TemporarySibling file(target);
  write_all(file, content, target);
  file.commit();
}

void copy_file_atomically(const fs::path& source, const fs::path& target) {
  fs::create_directories(target.parent_path());
  TemporarySibling file(target);
  // Overwrite is needed because mkstemp already created this empty file.
  fs::copy_file(source, file.path(), fs::copy_options::overwrite_existing);
  // The copy keeps the source's modification time rather than the time of copying.
  fs::last_write_time(file.path(), fs::last_write_time(source));
  file.commit();
}

}  // namespace vellora
