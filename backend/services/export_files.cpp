#include "services/export_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "common/file_writes.h"
#include "common/link_free_folders.h"
#include "common/unique_fd.h"
#include "services/export_filenames.h"

namespace vellora::services {
namespace {

namespace fs = std::filesystem;

// Far beyond any real folder; ends the search when every name seems taken.
constexpr int kMaxNameCandidates = 100000;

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

// Whether a failed open means that no export file is there: a name missing, a link or a
// non-folder where the way goes on, or a path that is not below the folder.
bool means_absent(int error) {
  return error == ENOENT || error == ELOOP || error == ENOTDIR || error == EINVAL;
}

}  // namespace

std::optional<std::string> read_export_file(const fs::path& folder, const fs::path& path) {
  // The export folder reached from its link-free root, then the file below it, both without
  // following a link.
  const UniqueFd base = [&] {
    try {
      return open_folder(folder);
    } catch (const fs::filesystem_error& error) {
      if (means_absent(error.code().value())) return UniqueFd();
      throw;
    }
  }();
  if (!base) return std::nullopt;
  // No blocking open of a FIFO put in the file's place: fstat below refuses it.
  const int opened = open_below(base.get(), path.lexically_relative(folder), O_RDONLY | O_NONBLOCK);
  if (opened < 0) {
    if (means_absent(-opened)) return std::nullopt;
    throw std::system_error(-opened, std::generic_category(),
                            "Cannot open the export file " + path.string());
  }
  const UniqueFd file(opened);
  struct stat status {};
  if (::fstat(file.get(), &status) != 0)
    throw std::system_error(errno, std::generic_category(),
                            "Cannot read the export file " + path.string());
  if (!S_ISREG(status.st_mode)) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::read(file.get(), bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0)
      throw std::system_error(errno, std::generic_category(),
                              "Cannot read the export file " + path.string());
    if (got == 0) break;  // shortened while read
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return bytes;
}

fs::path write_export_file(const fs::path& folder, std::string_view name,
                           std::string_view content) {
  return write_file_under_free_name(
      folder, content, [name](int number) { return _numbered_filename(name, number); },
      kMaxNameCandidates);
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
  static_cast<void>(archive.release());  // zip_close freed it: nothing left to discard
  return read_whole_source(buffer.get());
}

}  // namespace vellora::services
