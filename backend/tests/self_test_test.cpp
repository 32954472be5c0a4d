// The self-test renders its page with the packaged font and image and keeps the PDF, or names
// the missing font and writes nothing.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "generators/engine/pdf_renderer.h"
#include "pdf_tools.h"
#include "self_test.h"

namespace vellora {
namespace {
namespace fs = std::filesystem;
using test_support::image_sizes;
using test_support::run_pdf_tool;

class SelfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vellora-self-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
    paths_.resource_dir = root_ / "resources";
    paths_.builtin_assets_dir = paths_.resource_dir / "assets";
    paths_.temp_dir = root_ / "temp";
    paths_.cache_dir = root_ / "cache";
    for (const fs::path& dir :
         {paths_.builtin_assets_dir / "fonts", paths_.temp_dir, paths_.cache_dir}) {
      fs::create_directories(dir);
    }
    generators::RendererOptions options;
    options.temp_root = paths_.temp_dir;
    generators::configure_renderer(options);
  }
  void TearDown() override {
    generators::shutdown_renderer();
    fs::remove_all(root_);
  }

  fs::path root_;
  SelfTestPaths paths_;
};

TEST_F(SelfTest, RendersThePackagedFontAndImageAndKeepsThePdf) {
  fs::copy_file(fs::path(VELLORA_SOURCE_ROOT) / "assets" / "fonts" / "VelloraTest.ttf",
                paths_.builtin_assets_dir / "fonts" / "VelloraTest.ttf");
  // An older result is replaced.
  std::ofstream(paths_.cache_dir / "sidecar-self-test.pdf") << "old";

  const fs::path output = run_self_test(paths_);

  EXPECT_EQ(output, paths_.cache_dir / "sidecar-self-test.pdf");
  std::ifstream pdf(output, std::ios::binary);
  std::string signature(4, '\0');
  pdf.read(signature.data(), 4);
  EXPECT_EQ(signature, "%PDF");
  EXPECT_EQ(fs::file_size(paths_.temp_dir / "sidecar-self-test.png"), 68u);
  EXPECT_NE(run_pdf_tool("pdftotext", output).find("RiVu Vellora"), std::string::npos);
  // The test font (a copy of Open Sans) was loaded by its file URL and embedded.
  EXPECT_NE(run_pdf_tool("pdffonts", output).find("OpenSans"), std::string::npos);
  // The 1 x 1 image from the temp folder loaded, not the broken-image icon.
  EXPECT_EQ(image_sizes(output), std::vector<std::string>{"1x1"});
}

TEST_F(SelfTest, MissingFontFailsAndWritesNoPdf) {
  const fs::path font = paths_.builtin_assets_dir / "fonts" / "VelloraTest.ttf";
  try {
    run_self_test(paths_);
    FAIL() << "self-test passed without its font";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()), "Packaged custom font is missing: " + font.string());
  }
  EXPECT_FALSE(fs::exists(paths_.cache_dir / "sidecar-self-test.pdf"));
}

}  // namespace
}  // namespace vellora
