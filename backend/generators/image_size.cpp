/*
 * Reads an image's pixel width and height from its header without decoding it. image_pixel_size
 * looks at the first two bytes: the JPEG start-of-image marker hands the stream to jpeg_size,
 * which walks marker segments until a frame header. Anything else must carry the PNG signature,
 * and png_size reads the first chunk. Every size passes through checked, and any short read gives
 * no answer.
 */
#include "generators/image_size.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <string>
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

// Reads count bytes from `at` as one unsigned number, most significant first; callers pass at most
// 4 bytes they have already read, so bytes 0x01 0x2c give 300.
std::uint32_t big_endian(std::string_view bytes, std::size_t at, std::size_t count) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < count; ++i)
    value = (value << 8U) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// A zero side or one above 65536 gives nullopt; 65536 itself passes and fits in int.
std::optional<PixelSize> checked(std::uint32_t width, std::uint32_t height) {
  if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide)
    return std::nullopt;
  return PixelSize{static_cast<int>(width), static_cast<int>(height)};
}

// The header chunk's type must sit at bytes 12 to 15; width then follows at 16 to 19 and height at
// 20 to 23.
std::optional<PixelSize> png_size(std::string_view head) {
  if (head.size() < kPngHeaderBytes || head.substr(kPngWidthOffset - 4, 4) != kPngHeaderChunk)
    return std::nullopt;
  return checked(big_endian(head, kPngWidthOffset, 4), big_endian(head, kPngWidthOffset + 4, 4));
}

std::optional<PixelSize> jpeg_size(std::ifstream& file) {
  while (file) {
    int byte = file.get();
    // Each pass expects the stream at a marker; any other byte, end of file included, ends the
    // search with no size.
    if (byte != kJpegMarker) return std::nullopt;
    while (byte == kJpegMarker) byte = file.get();
    if (byte == std::char_traits<char>::eof()) return std::nullopt;
    const auto marker = static_cast<unsigned char>(byte);
    // These markers carry no length, so the next marker follows at once.
    if (marker >= kJpegFirstRestart && marker <= kJpegLastStandalone) continue;
    std::string length(2, '\0');
    if (!file.read(length.data(), 2)) return std::nullopt;
    const std::uint32_t size = big_endian(length, 0, 2);
    // The length counts its own two bytes, so a value below 2 cannot be a segment.
    if (size < 2) return std::nullopt;
    // A file with an Exif segment ahead of its frame header gets no size.
    if (marker == kJpegExif) return std::nullopt;
    const bool frame =
        marker >= kJpegFirstFrame && marker <= kJpegLastFrame &&
        std::find(kJpegNotFrames.begin(), kJpegNotFrames.end(), marker) == kJpegNotFrames.end();
    if (frame) {
      std::string header(5, '\0');  // precision, height, width
      if (!file.read(header.data(), 5)) return std::nullopt;
      // The frame header holds precision in byte 0, height in bytes 1 to 2 and width in bytes 3 to
      // 4.
      return checked(big_endian(header, 3, 2), big_endian(header, 1, 2));
    }
    // Skips the rest of the segment; a seek past the end makes the next get return end of file,
    // which is not a marker.
    file.seekg(size - 2, std::ios::cur);
  }
  return std::nullopt;
}

}  // namespace

std::optional<PixelSize> image_pixel_size(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::string head(kPngHeaderBytes, '\0');
  // Only two bytes are read first, so a JPEG stream continues in jpeg_size right after its
  // start-of-image marker.
  if (!file.read(head.data(), 2)) return std::nullopt;
  if (static_cast<unsigned char>(head[0]) == kJpegMarker &&
      static_cast<unsigned char>(head[1]) == kJpegStartOfImage)
    return jpeg_size(file);
  // Fills the remaining 22 bytes of head; a file shorter than 24 bytes gives nullopt.
  if (!file.read(head.data() + 2, kPngHeaderBytes - 2) || !head.starts_with(kPngSignature))
    return std::nullopt;
  return png_size(head);
}

}  // namespace vellora::generators
