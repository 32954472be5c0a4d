/*
 * Serves the embedded web UI by key. Each record's raw Brotli stream is decompressed in one pass
 * into a buffer of exactly its recorded size, and the sizes can be totalled for comparison.
 */
#include "config/embedded_assets.h"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace vellora::desktop {
namespace {

struct DecoderDeleter {
  // Frees the decoder on every exit from brotli_decompress, including the throws.
  void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

}  // namespace

std::string brotli_decompress(std::string_view stream, std::size_t expected_size) {
  std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder) throw std::runtime_error("cannot create a Brotli decoder");
  std::string bytes(expected_size, '\0');
  std::size_t available_in = stream.size();
  const auto* next_in = reinterpret_cast<const uint8_t*>(stream.data());
  std::size_t available_out = bytes.size();
  auto* next_out = reinterpret_cast<uint8_t*>(bytes.data());
  // A single call with output sized to expected_size. If the stream needs more room, the result is
  // not success; if it ends early, available_out stays above 0. For file_size 100 and 90 decoded
  // bytes, 10 are left and the call throws.
  const BrotliDecoderResult result = BrotliDecoderDecompressStream(
      decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
  // Anything but a stream that ends exactly at the recorded size is a damaged table.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || available_out != 0 || available_in != 0)
    throw std::runtime_error("embedded asset does not decompress to its recorded size");
  return bytes;
}

const EmbeddedAssetRecord* EmbeddedAssets::find(std::string_view key) const {
  // Linear search; when keys repeat, the first record wins.
  auto found = std::find_if(records_.begin(), records_.end(),
                            [key](const EmbeddedAssetRecord& record) { return record.key == key; });
  return found == records_.end() ? nullptr : &*found;
}

std::optional<ServedAsset> EmbeddedAssets::serve(std::string_view key) const {
  const EmbeddedAssetRecord* record = find(key);
  if (record == nullptr) return std::nullopt;
  // Decompresses again on every call, and copies the hashes into owned strings so the result
  // outlives nothing it points to.
  return ServedAsset{
      .content_type = std::string(record->content_type),
      .bytes = brotli_decompress(record->brotli_stream, record->file_size),
      .inline_script_hashes = {record->inline_script_hashes.begin(),
                               record->inline_script_hashes.end()},
  };
}

std::size_t EmbeddedAssets::stored_bytes() const {
  std::size_t total = 0;
  // Compressed total; file_bytes gives the decompressed total for comparison.
  for (const EmbeddedAssetRecord& record : records_) total += record.brotli_stream.size();
  return total;
}

std::size_t EmbeddedAssets::file_bytes() const {
  std::size_t total = 0;
  for (const EmbeddedAssetRecord& record : records_) total += record.file_size;
  return total;
}

}  // namespace vellora::desktop
