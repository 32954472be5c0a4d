#include "generators/document/image_size.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace vellora::generators {
namespace {

constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";
constexpr std::string_view kPngHeaderChunk = "IHDR";
// Signature, chunk length, chunk type, then width and height (4 bytes each, big-endian).
constexpr std::size_t kPngWidthOffset = 16;
constexpr std::size_t kPngHeaderBytes = 24;
constexpr unsigned char kJpegMarker = 0xff;
constexpr unsigned char kJpegStartOfImage = 0xd8;
constexpr unsigned char kJpegExif = 0xe1;
// A frame header: its length (2 bytes), precision (1), height (2) and width (2).
constexpr std::size_t kJpegHeightOffset = 3;
constexpr std::size_t kJpegWidthOffset = 5;
constexpr std::size_t kJpegFrameHeaderBytes = 7;
// Start-of-frame markers C0 to CF carry the size, but for C4 (Huffman tables), C8 (reserved) and
// CC (arithmetic coding).
constexpr unsigned char kJpegFirstFrame = 0xc0;
constexpr unsigned char kJpegLastFrame = 0xcf;
constexpr std::array<unsigned char, 3> kJpegNotFrames{0xc4, 0xc8, 0xcc};
// Markers without a length: fill bytes, the restart markers, start and end of image.
constexpr unsigned char kJpegFirstRestart = 0xd0;
constexpr unsigned char kJpegLastStandalone = 0xd9;
// No logo is that large; a header claiming more is not believed.
constexpr std::uint32_t kLargestSide = 1U << 16U;

std::uint32_t big_endian(std::string_view bytes, std::size_t at, std::size_t count) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < count; ++i)
    value = (value << 8U) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

std::optional<PixelSize> checked(std::uint32_t width, std::uint32_t height) {
  if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide)
    return std::nullopt;
  return PixelSize{static_cast<int>(width), static_cast<int>(height)};
}

std::optional<PixelSize> png_size(std::string_view head) {
  if (head.size() < kPngHeaderBytes || head.substr(kPngWidthOffset - 4, 4) != kPngHeaderChunk)
    return std::nullopt;
  return checked(big_endian(head, kPngWidthOffset, 4), big_endian(head, kPngWidthOffset + 4, 4));
}

std::optional<PixelSize> jpeg_size(std::string_view picture) {
  std::size_t at = 2;  // past the start of image
  const auto next_byte = [&]() -> std::optional<unsigned char> {
    if (at >= picture.size()) return std::nullopt;
    return static_cast<unsigned char>(picture[at++]);
  };
  while (true) {
    std::optional<unsigned char> byte = next_byte();
    if (byte != kJpegMarker) return std::nullopt;
    while (byte == kJpegMarker) byte = next_byte();
    if (!byte) return std::nullopt;
    const unsigned char marker = *byte;
    if (marker >= kJpegFirstRestart && marker <= kJpegLastStandalone) continue;
    if (picture.size() - at < 2) return std::nullopt;
    const std::uint32_t size = big_endian(picture, at, 2);
    if (size < 2) return std::nullopt;
    if (marker == kJpegExif) return std::nullopt;
    const bool frame =
        marker >= kJpegFirstFrame && marker <= kJpegLastFrame &&
        std::find(kJpegNotFrames.begin(), kJpegNotFrames.end(), marker) == kJpegNotFrames.end();
    if (frame) {
      if (picture.size() - at < kJpegFrameHeaderBytes) return std::nullopt;
      return checked(big_endian(picture, at + kJpegWidthOffset, 2),
                     big_endian(picture, at + kJpegHeightOffset, 2));
    }
    at += size;
  }
}

}  // namespace

std::optional<PixelSize> image_pixel_size(std::string_view picture) {
  if (picture.size() >= 2 && static_cast<unsigned char>(picture[0]) == kJpegMarker &&
      static_cast<unsigned char>(picture[1]) == kJpegStartOfImage)
    return jpeg_size(picture);
  if (!picture.starts_with(kPngSignature)) return std::nullopt;
  return png_size(picture);
}

}  // namespace vellora::generators
