// The one read of a logo file: its bytes, from below the data folder without a link, are what a
// packet sizes and prints, so a file swapped for a link to another picture prints nothing of it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/link_free_folders.h"
#include "generators/document/base64.h"
#include "generators/document/logo_picture.h"
#include "support/small_pictures.h"
#include "support/temp_dir.h"

namespace vellora::generators {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::write_file;

// A 40 x 30 picture inside the data folder, and a 50 x 50 one outside it.
constexpr const char* kInsidePng = test_support::kPng40x30;
constexpr const char* kOutsidePng = test_support::kPng50x50;

class LogoPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(data / "brand-kits" / "kit");
    write_file(data / "brand-kits" / "kit" / "cover-logo.png", *decode_base64(kInsidePng));
    write_file(outside / "picture.png", *decode_base64(kOutsidePng));
    fs::create_directories(outside / "kit");
    write_file(outside / "kit" / "cover-logo.png", *decode_base64(kOutsidePng));
    set_link_free_roots({data});
  }
  void TearDown() override { set_link_free_roots({}); }

  TempDir root;
  TempDir outside;
  const fs::path data = root / "data";
};

TEST_F(LogoPictureTest, TheBytesReadAreTheBytesShown) {
  const auto logo = read_logo_picture(data, "brand-kits\\kit/cover-logo.png");
  ASSERT_TRUE(logo);
  EXPECT_EQ(logo->data_url, std::string("data:image/png;base64,") + kInsidePng);
  ASSERT_TRUE(logo->size);
  EXPECT_EQ(logo->size->width, 40);
  EXPECT_EQ(logo->size->height, 30);

  // An SVG is told by its name; it has no size of its own here.
  write_file(data / "brand-kits" / "kit" / "mark.SVG",
             "<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
  const auto svg = read_logo_picture(data, "brand-kits/kit/mark.SVG");
  ASSERT_TRUE(svg);
  EXPECT_TRUE(svg->data_url.starts_with("data:image/svg+xml;base64,"));
  EXPECT_FALSE(svg->size);
}

// The logo swapped for a link after it was checked once, as an export running beside the swap
// would meet it: the one open refuses the link, so no outside picture can be printed.
TEST_F(LogoPictureTest, ALinkAnywhereOnTheWayShowsNothing) {
  const fs::path logo = data / "brand-kits" / "kit" / "cover-logo.png";
  ASSERT_TRUE(read_logo_picture(data, "brand-kits/kit/cover-logo.png"));
  fs::remove(logo);
  fs::create_symlink(outside / "picture.png", logo);
  EXPECT_FALSE(read_logo_picture(data, "brand-kits/kit/cover-logo.png"));

  // The kit's folder as a link to a folder holding a picture of the same name.
  fs::remove_all(data / "brand-kits" / "kit");
  fs::create_directory_symlink(outside / "kit", data / "brand-kits" / "kit");
  EXPECT_FALSE(read_logo_picture(data, "brand-kits/kit/cover-logo.png"));
}

TEST_F(LogoPictureTest, WhatNamesNoPictureBelowTheFolderShowsNothing) {
  write_file(root / "beside.png", *decode_base64(kOutsidePng));
  write_file(data / "notes.txt", "not a picture");
  write_file(data / "empty.svg", "");
  fs::create_directories(data / "folder.png");
  ASSERT_EQ(::mkfifo((data / "pipe.png").c_str(), 0600), 0);
  const std::vector<std::string> paths = {
      "",
      "brand-kits/kit/missing.png",
      "../beside.png",
      "brand-kits/../brand-kits/kit/cover-logo.png",
      "./brand-kits/kit/cover-logo.png",
      (outside / "picture.png").string(),
      "notes.txt",
      "empty.svg",
      "folder.png",
      "pipe.png",
  };
  for (const std::string& path : paths) {
    EXPECT_FALSE(read_logo_picture(data, path)) << path;
  }
}

}  // namespace
}  // namespace vellora::generators
