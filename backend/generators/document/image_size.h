#pragma once
// The pixel size of a logo picture, read from its header.
#include <optional>
#include <string_view>

namespace vellora::generators {

struct PixelSize {
  int width = 0;
  int height = 0;
};

// The size of a PNG or JPEG picture as the browser shows it; empty for other bytes, for a header
// cut short, and for a JPEG carrying Exif data (whose orientation may turn it).
std::optional<PixelSize> image_pixel_size(std::string_view picture);

}  // namespace vellora::generators
