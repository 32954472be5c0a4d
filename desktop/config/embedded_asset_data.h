#pragma once
// The table that the build writes from the web UI's build output (tools/embed-web-assets).
#include <cstddef>
#include <span>
#include <string_view>

namespace vellora::desktop {

struct EmbeddedAssetRecord {
  std::string_view key;            // "/index.html": the path inside the build folder
  std::string_view content_type;   // the Content-Type it is served with
  std::string_view brotli_stream;  // the file as one raw Brotli stream
  std::size_t file_size;           // bytes of the file once decompressed
  std::span<const std::string_view> inline_script_hashes;  // HTML files only
};

std::span<const EmbeddedAssetRecord> embedded_asset_records();

// The CSP hash source of every script file of the build.
std::span<const std::string_view> embedded_script_hashes();

// The default window icon, 32 x 32 pixels of 8-bit RGBA.
extern const std::string_view kWindowIconRgba;

}  // namespace vellora::desktop
