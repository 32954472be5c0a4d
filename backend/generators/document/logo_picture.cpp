#include "generators/document/logo_picture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>

#include "common/link_free_folders.h"
#include "common/unique_fd.h"
#include "generators/document/base64.h"
#include "text/ascii.h"

namespace vellora::generators {
namespace {

namespace fs = std::filesystem;

// Far above the largest upload (1.5 MB), which an older logo may exceed; a larger file is no logo.
constexpr std::int64_t kLargestLogoBytes = std::int64_t{16} << 20;

struct PictureType {
  std::string_view signature;
  std::size_t signature_at;
  std::string_view media_type;
};
// Raster pictures by their own first bytes, as the browser decodes them whatever they are named.
constexpr std::array<PictureType, 5> kRasterTypes{{
    {"\x89PNG\r\n\x1a\n", 0, "image/png"},
    {"\xff\xd8\xff", 0, "image/jpeg"},
    {"GIF87a", 0, "image/gif"},
    {"GIF89a", 0, "image/gif"},
    {"WEBP", 8, "image/webp"},  // after "RIFF" and the length
}};
constexpr std::string_view kSvgExtension = ".svg";
constexpr std::string_view kSvgMediaType = "image/svg+xml";

std::string_view media_type_of(std::string_view bytes, const fs::path& name) {
  for (const PictureType& type : kRasterTypes) {
    if (bytes.size() >= type.signature_at + type.signature.size() &&
        bytes.substr(type.signature_at, type.signature.size()) == type.signature)
      return type.media_type;
  }
  // An SVG file has no signature: its name says what it is, as it did when it was uploaded.
  if (text::ascii_lower(name.extension().string()) == kSvgExtension) return kSvgMediaType;
  return {};
}

// The whole regular file open at `fd`, when it is not too large for a logo.
std::optional<std::string> read_whole_logo(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > kLargestLogoBytes)
    return std::nullopt;
  std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;  // shortened while read
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return bytes;
}

}  // namespace

std::optional<LogoPicture> read_logo_picture(const fs::path& base_folder,
                                             std::string_view relative_path) {
  if (relative_path.empty() || base_folder.empty()) return std::nullopt;
  std::string generic(relative_path);
  std::replace(generic.begin(), generic.end(), '\\', '/');
  const fs::path relative(generic);
  if (relative.has_root_path()) return std::nullopt;
  UniqueFd file;
  try {
    const UniqueFd folder = open_folder(base_folder);
    // Every name below the folder without a link; no "." or ".." part. A FIFO in the file's
    // place does not block the open, and fstat then refuses it.
    file.reset(open_below(folder.get(), relative, O_RDONLY | O_NONBLOCK));
  } catch (const std::exception&) {
    return std::nullopt;  // the folder itself cannot be reached: no logo is shown from it
  }
  if (!file) return std::nullopt;
  std::optional<std::string> bytes = read_whole_logo(file.get());
  if (!bytes || bytes->empty()) return std::nullopt;
  const std::string_view media_type = media_type_of(*bytes, relative);
  if (media_type.empty()) return std::nullopt;
  return LogoPicture{
      .data_url = "data:" + std::string(media_type) + ";base64," + encode_base64(*bytes),
      .size = image_pixel_size(*bytes)};
}

}  // namespace vellora::generators
