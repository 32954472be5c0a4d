#pragma once
// A brand kit's logo as a packet prints it. Its file is opened once, below the data folder and
// without following a link, and the bytes read are both what is sized and what the page shows (as
// a data: URL): a file swapped for a link after that read cannot put another picture on the page.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "generators/document/image_size.h"

namespace vellora::generators {

struct LogoPicture {
  std::string data_url;
  std::optional<PixelSize> size;  // known for PNG and JPEG pictures
};

// The picture that `relative_path` ("/" or "\" separators) names below `base_folder`. None when
// there is no picture to show: no such file, not a regular file, a link anywhere below the
// folder, a path that is absolute or holds a "." or ".." part, a file too large for a logo, or
// bytes of no picture type the packet prints (PNG, JPEG, GIF, WebP, or SVG by its extension).
std::optional<LogoPicture> read_logo_picture(const std::filesystem::path& base_folder,
                                             std::string_view relative_path);

}  // namespace vellora::generators
