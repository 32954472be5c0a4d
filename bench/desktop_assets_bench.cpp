// The desktop program's embedded web UI: bytes stored against bytes served, and what serving
// (decompressing) each file costs, against copying the same bytes.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "config/embedded_assets.h"

namespace {

// Each measurement runs this many times; the reported figure is sample 25 of the sorted 50.
constexpr int kRounds = 50;

template <typename Action>
double median_microseconds(Action action) {
  std::vector<double> samples;
  for (int round = 0; round < kRounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    action();
    samples.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(samples.begin(), samples.end());
  // With an even count, this is the upper of the two middle samples.
  return samples[samples.size() / 2];
}

}  // namespace

int main() {
  const vellora::desktop::EmbeddedAssets assets(vellora::desktop::embedded_asset_records());
  std::printf("  %-32s %12s %12s %8s %14s %12s\n", "asset", "stored", "served", "ratio",
              "decompress us", "copy us");
  for (const auto& record : assets.records()) {
    const double decompress = median_microseconds([&] {
      // Each serve call is what gets timed. The volatile store keeps its result in use so that the
      // call cannot be dropped.
      volatile std::size_t size = assets.serve(record.key)->bytes.size();
      (void)size;
    });
    // The result of serve is dereferenced without a check, so every listed key must serve.
    const std::string served = assets.serve(record.key)->bytes;
    // The baseline copies the same served bytes and reads one byte of the copy.
    const double copy = median_microseconds([&] {
      std::string copied = served;
      volatile char first = copied.empty() ? 0 : copied[0];
      (void)first;
    });
    // The key is a string_view that may have no terminator, hence the precision form of %s. The
    // ratio is stored bytes over served bytes.
    std::printf("  %-32.*s %12zu %12zu %8.3f %14.1f %12.1f\n", static_cast<int>(record.key.size()),
                record.key.data(), record.brotli_stream.size(), record.file_size,
                static_cast<double>(record.brotli_stream.size()) / record.file_size, decompress,
                copy);
  }
  // The totals row, with no timings.
  std::printf("  %-32s %12zu %12zu %8.3f\n", "all", assets.stored_bytes(), assets.file_bytes(),
              static_cast<double>(assets.stored_bytes()) / assets.file_bytes());
}
