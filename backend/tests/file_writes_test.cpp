/*
 * Exercises the file-write helpers on real folders, each test in its own TempDir. An atomic write
 * must replace a file whole and leave no temporary beside it; a write that fails must leave the
 * previous file and no stray file; a copy must keep bytes and modification time and make missing
 * folders. Link-free roots are process-wide state: once set_link_free_roots names a root, every
 * write, copy, folder creation and read below it throws LinkRefused when any level is a symlink.
 * The last test sets a root and clears the list again near its end.
 */
#include <gtest/gtest.h>

#include <fcntl.h>

#include <functional>
#include <string>
#include <vector>

#include "common/file_writes.h"
#include "common/link_free_folders.h"
#include "support/temp_dir.h"

namespace vellora {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::write_file;

// Counts the entries directly in a folder; the tests use it to prove no temporary file was left
// beside the target.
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
  // Only doc.json remains; a temporary name left beside it would make this 2.
  EXPECT_EQ(entries_in(folder.path()), 1u);
}

TEST(FileWrites, AFailedWriteKeepsThePreviousFile) {
  TempDir folder;
  const auto target = folder / "doc.json";
  write_file(target, "previous");
  // A directory in the way of the rename: the write fails after the temporary file was written.
  const auto blocked = folder / "blocked";
  // The child keeps the directory non-empty, so the rename onto it fails; the check below shows
  // the directory was not replaced.
  std::filesystem::create_directories(blocked / "child");
  EXPECT_THROW(write_file_atomically(blocked, "x"), std::filesystem::filesystem_error);
  EXPECT_TRUE(std::filesystem::is_directory(blocked / "child"));
  // A missing parent folder makes an atomic write fail, unlike the copy below, which makes its
  // "nested" folder.
  EXPECT_THROW(write_file_atomically(folder / "missing-folder" / "doc.json", "x"),
               std::filesystem::filesystem_error);
  EXPECT_EQ(read_file(target), "previous");
  // doc.json and blocked: neither failed write left a temporary file behind.
  EXPECT_EQ(entries_in(folder.path()), 2u);
}

TEST(FileWrites, CopiesContentAndModificationTime) {
  TempDir folder;
  // The length 9 is given so the leading NUL bytes count: three control bytes plus "binary".
  write_file(folder / "source.bin", std::string("\0\1\2binary", 9));
  // Two days back, so a copy stamped with the current time would not compare equal.
  const auto past = std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
  std::filesystem::last_write_time(folder / "source.bin", past);
  copy_file_atomically(folder / "source.bin", folder / "nested" / "copy.bin");
  EXPECT_EQ(read_file(folder / "nested" / "copy.bin"), std::string("\0\1\2binary", 9));
  EXPECT_EQ(std::filesystem::last_write_time(folder / "nested" / "copy.bin"), past);
}

// Below a link-free root no write and no read goes through a link, at any level; outside every
// root a path is taken as named.
TEST(FileWrites, BelowALinkFreeRootNoLinkIsFollowed) {
  TempDir root;
  TempDir outside;
  write_file(outside / "elsewhere.json", "outside");
  write_file(root / "real" / "source.json", "inside");
  std::filesystem::create_directory_symlink(outside.path(), root / "linked");
  std::filesystem::create_directory_symlink(outside.path(), root / "real" / "linked");
  std::filesystem::create_symlink(outside / "elsewhere.json", root / "real" / "file.json");
  // Global for the process; from here on, every level below root is checked for links.
  set_link_free_roots({root.path()});
  const std::vector<std::pair<std::string, std::function<void()>>> refused = {
      {"write in a linked folder", [&] { write_file_atomically(root / "linked" / "a.json", "x"); }},
      {"write two levels down",
       [&] { write_file_atomically(root / "real" / "linked" / "a.json", "x"); }},
      {"free name in a linked folder",
       [&] {
         write_file_under_free_name(
             root / "linked", "x", [](int n) { return std::to_string(n) + ".json"; }, 2);
       }},
      {"folders made through a link",
       [&] { open_folder(root / "linked" / "new" / "deeper", MissingFolders::kCreate); }},
      {"copy into a linked folder",
       [&] { copy_file_atomically(root / "real" / "source.json", root / "linked" / "copy.json"); }},
      {"copy from a linked file",
       [&] { copy_file_atomically(root / "real" / "file.json", root / "real" / "copy.json"); }},
      {"read of a linked file", [&] { open_file(root / "real" / "file.json", O_RDONLY); }},
  };
  for (const auto& [what, attempt] : refused) EXPECT_THROW(attempt(), LinkRefused) << what;
  // Outside still holds only its own file, so no refused write landed there through a link.
  EXPECT_EQ(entries_in(outside.path()), 1u);
  EXPECT_EQ(read_file(outside / "elsewhere.json"), "outside");
  EXPECT_FALSE(std::filesystem::exists(root / "real" / "copy.json"));
  // file.json is a link to a regular file, and that is still reported as not a link-free regular
  // file.
  EXPECT_FALSE(is_link_free_regular_file(root / "real" / "file.json"));

  // Folders made one at a time below the root, and a write into them.
  open_folder(root / "made" / "deeper", MissingFolders::kCreate);
  // The folders open_folder made are real ones below the root, so this write is allowed.
  write_file_atomically(root / "made" / "deeper" / "a.json", "made");
  EXPECT_EQ(read_file(root / "made" / "deeper" / "a.json"), "made");
  EXPECT_TRUE(is_link_free_regular_file(root / "made" / "deeper" / "a.json"));
  // Outside every root, a linked folder is the user's own choice.
  set_link_free_roots({});
  write_file_atomically(root / "linked" / "c.json", "named");
  EXPECT_EQ(read_file(outside / "c.json"), "named");
}

}  // namespace
}  // namespace vellora
