#include <gtest/gtest.h>

#include "common/file_writes.h"
#include "support/temp_dir.h"

namespace vellora {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::write_file;

std::size_t entries_in(const std::filesystem::path& folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                std::filesystem::directory_iterator()));
}

TEST(FileWrites, ReplacesTheWholeFileAndLeavesNothingBeside) {
  TempDir folder;
  const auto target = folder / "doc.json";
  write_file(target, "old content that is longer");
  write_file_atomically(target, "new");
  EXPECT_EQ(read_file(target), "new");
  EXPECT_EQ(entries_in(folder.path()), 1u);
}

TEST(FileWrites, AFailedWriteKeepsThePreviousFile) {
  TempDir folder;
  const auto target = folder / "doc.json";
  write_file(target, "previous");
  // A directory in the way of the rename: the write fails after the temporary file was written.
  const auto blocked = folder / "blocked";
  std::filesystem::create_directories(blocked / "child");
  EXPECT_THROW(write_file_atomically(blocked, "x"), std::filesystem::filesystem_error);
  EXPECT_TRUE(std::filesystem::is_directory(blocked / "child"));
  EXPECT_THROW(write_file_atomically(folder / "missing-folder" / "doc.json", "x"),
               std::filesystem::filesystem_error);
  EXPECT_EQ(read_file(target), "previous");
  EXPECT_EQ(entries_in(folder.path()), 2u);
}

TEST(FileWrites, CopiesContentAndModificationTime) {
  TempDir folder;
  write_file(folder / "source.bin", std::string("\0\1\2binary", 9));
  const auto past = std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
  std::filesystem::last_write_time(folder / "source.bin", past);
  copy_file_atomically(folder / "source.bin", folder / "nested" / "copy.bin");
  EXPECT_EQ(read_file(folder / "nested" / "copy.bin"), std::string("\0\1\2binary", 9));
  EXPECT_EQ(std::filesystem::last_write_time(folder / "nested" / "copy.bin"), past);
}

}  // namespace
}  // namespace vellora
