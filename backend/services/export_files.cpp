#include "services/export_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "services/export_filenames.h"

namespace vellora::services {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTemporaryPattern = ".export-XXXXXX.partial";
constexpr int kTemporarySuffixLength = 8;  // ".partial"
constexpr mode_t kExportFileMode = 0644;
// Far beyond any real folder; ends the search when every name seems taken.
constexpr int kMaxNameCandidates = 100000;

[[noreturn]] void fail(const char* what, const fs::path& path, int error) {
  throw fs::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

// The hidden file the bytes are written to first; removed unless it was moved into place.
class TemporaryExport {
 public:
  explicit TemporaryExport(const fs::path& folder) {
    std::string pattern = (folder / kTemporaryPattern).string();
    fd_ = ::mkstemps(pattern.data(), kTemporarySuffixLength);
    if (fd_ < 0) fail("cannot create a temporary file", folder, errno);
    path_ = pattern;
  }
  TemporaryExport(const TemporaryExport&) = delete;
  TemporaryExport& operator=(const TemporaryExport&) = delete;
  ~TemporaryExport() {
    if (fd_ >= 0) ::close(fd_);
    if (!published_) ::unlink(path_.c_str());
  }

  void write_all(std::string_view content) {
    std::size_t written = 0;
    while (written < content.size()) {
      const ssize_t n = ::write(fd_, content.data() + written, content.size() - written);
      if (n < 0) {
        if (errno == EINTR) continue;
        fail("cannot write", path_, errno);
      }
      written += static_cast<std::size_t>(n);
    }
    if (::fchmod(fd_, kExportFileMode) != 0 || ::fsync(fd_) != 0)
      fail("cannot write", path_, errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) fail("cannot write", path_, errno);
  }

  // Moves the file to `target` unless something of that name exists; false when it does.
  bool publish_as(const fs::path& target) {
    if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
      published_ = true;
      return true;
    }
    if (errno == EEXIST) return false;
    // File systems without the no-replace rename: a hard link fails on an existing name too.
    if (errno != EINVAL && errno != ENOSYS) fail("cannot write", target, errno);
    if (::link(path_.c_str(), target.c_str()) != 0) {
      if (errno == EEXIST) return false;
      fail("cannot write", target, errno);
    }
    return true;  // the destructor removes the temporary name
  }

 private:
  fs::path path_;
  int fd_ = -1;
  bool published_ = false;
};

struct ZipSourceFree {
  void operator()(zip_source_t* source) const { zip_source_free(source); }
};
struct ZipDiscard {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};

[[noreturn]] void fail_zip(const std::string& what, zip_error_t* error) {
  const std::string reason = zip_error_strerror(error);
  zip_error_fini(error);
  throw std::runtime_error("Cannot build the ZIP archive: " + what + ": " + reason);
}

[[noreturn]] void fail_zip(const std::string& what, zip_t* archive) {
  throw std::runtime_error("Cannot build the ZIP archive: " + what + ": " + zip_strerror(archive));
}

std::string read_whole_source(zip_source_t* source) {
  if (zip_source_open(source) < 0) fail_zip("open", zip_source_error(source));
  std::string bytes;
  if (zip_source_seek(source, 0, SEEK_END) == 0) {
    const zip_int64_t size = zip_source_tell(source);
    if (size > 0) {
      bytes.resize(static_cast<std::size_t>(size));
      zip_source_seek(source, 0, SEEK_SET);
      const zip_int64_t read =
          zip_source_read(source, bytes.data(), static_cast<zip_uint64_t>(size));
      if (read != size) {
        zip_source_close(source);
        fail_zip("read", zip_source_error(source));
      }
    }
  }
  zip_source_close(source);
  return bytes;
}

}  // namespace

fs::path write_export_file(const fs::path& folder, std::string_view name,
                           std::string_view content) {
  TemporaryExport file(folder);
  file.write_all(content);
  for (int number = 1; number <= kMaxNameCandidates; ++number) {
    const fs::path target = folder / _numbered_filename(name, number);
    if (file.publish_as(target)) return target;
  }
  fail("no free file name", folder / std::string(name), EEXIST);
}

WrittenExport::~WrittenExport() {
  if (kept_) return;
  std::error_code ignored;
  fs::remove(path_, ignored);
}

std::string build_zip_archive(const std::vector<ArchiveEntry>& entries) {
  zip_error_t error;
  zip_error_init(&error);
  std::unique_ptr<zip_source_t, ZipSourceFree> buffer(
      zip_source_buffer_create(nullptr, 0, 0, &error));
  if (!buffer) fail_zip("buffer", &error);
  std::unique_ptr<zip_t, ZipDiscard> archive(
      zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error));
  if (!archive) fail_zip("open", &error);
  zip_error_fini(&error);
  // The archive now holds the buffer; it must outlive zip_close so that the bytes can be read.
  zip_source_keep(buffer.get());

  for (const ArchiveEntry& entry : entries) {
    // The entry's bytes stay in `entries` until zip_close reads them.
    zip_source_t* content =
        zip_source_buffer(archive.get(), entry.content.data(), entry.content.size(), 0);
    if (content == nullptr) fail_zip("entry " + entry.name, archive.get());
    const zip_int64_t index =
        zip_file_add(archive.get(), entry.name.c_str(), content, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(content);
      fail_zip("entry " + entry.name, archive.get());
    }
    if (zip_set_file_compression(archive.get(), static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE,
                                 0) != 0)
      fail_zip("compression of " + entry.name, archive.get());
  }
  if (zip_close(archive.get()) != 0) fail_zip("close", archive.get());
  archive.release();  // closed: nothing left to discard
  return read_whole_source(buffer.get());
}

}  // namespace vellora::services
