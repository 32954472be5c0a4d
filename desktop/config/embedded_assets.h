#pragma once
// The web UI built into the program: looked up by key, decompressed only when served.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/embedded_asset_data.h"

namespace vellora::desktop {

struct ServedAsset {
  std::string content_type;
  std::string bytes;
  std::vector<std::string> inline_script_hashes;
};

class EmbeddedAssets {
 public:
  explicit EmbeddedAssets(std::span<const EmbeddedAssetRecord> records) : records_(records) {}

  // The record stored under `key` ("/index.html"), or null.
  const EmbeddedAssetRecord* find(std::string_view key) const;

  // The decompressed file; std::nullopt when the key is unknown. Throws std::runtime_error when
  // the stored stream does not decompress to the recorded size.
  std::optional<ServedAsset> serve(std::string_view key) const;

  std::span<const EmbeddedAssetRecord> records() const { return records_; }
  std::size_t stored_bytes() const;
  std::size_t file_bytes() const;

 private:
  std::span<const EmbeddedAssetRecord> records_;
};

// Decompresses one raw Brotli stream that must give exactly `expected_size` bytes.
std::string brotli_decompress(std::string_view stream, std::size_t expected_size);

}  // namespace vellora::desktop
