#pragma once
// The pixel size of a logo file, read from its header.
#include <filesystem>
#include <optional>

namespace vellora::generators {

struct PixelSize {
  int width = 0;
  int height = 0;
};

// The size of a PNG or JPEG file as the browser shows it; empty for other files, for a file
// that cannot be read, and for a JPEG carrying Exif data (whose orientation may turn it).
std::optional<PixelSize> image_pixel_size(const std::filesystem::path& file);

}  // namespace vellora::generators
