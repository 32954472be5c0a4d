#pragma once
// The packaged program's self-test: renders a small page with the test font, a gradient, an
// inline SVG and a PNG image, and keeps the PDF.
#include <filesystem>

namespace vellora {

struct SelfTestPaths {
  std::filesystem::path builtin_assets_dir, resource_dir, temp_dir, cache_dir;
};

// Answers the path of the PDF written. Throws std::runtime_error "Packaged custom font is missing:
// {font}" or "Packaged PDF renderer did not produce a PDF.", and lets render failures through.
std::filesystem::path run_self_test(const SelfTestPaths& paths);

}  // namespace vellora
