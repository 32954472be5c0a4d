/*
 * Drives LibraryFiles over a fresh temporary folder per test, through document() for reads and
 * write_library() or modify_library() for writes. Cases cover content that reads as an empty
 * object without being rewritten, and hand edits caught by modification time or by file identity.
 * They also cover a ReadScope that keeps what one thread saw and can be lent to another, invalid
 * UTF-8, the exact written text, and concurrent changes to one file.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "services/library_files.h"
#include "support/temp_dir.h"

namespace vellora::services {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::write_file;

// Members are built in declaration order, so root exists before files is given its two subfolders.
class LibraryFilesTest : public ::testing::Test {
 protected:
  TempDir root;
  LibraryFiles files{root / "settings", root / "templates"};
};

// The templates file is looked up in the templates folder and the themes file in the settings
// folder; reading a missing file creates its folder but writes no file.
TEST_F(LibraryFilesTest, ReadingCreatesTheFolderButNoFile) {
  EXPECT_EQ(*files.document(kTemplatesFile), nlohmann::json::object());
  EXPECT_TRUE(std::filesystem::is_directory(root / "templates"));
  EXPECT_FALSE(std::filesystem::exists(root / "templates" / kTemplatesFile));
  EXPECT_EQ(files.library_file(kThemesFile), root / "settings" / kThemesFile);
}

TEST_F(LibraryFilesTest, UnusableContentReadsAsAnEmptyObject) {
  using namespace std::string_literals;
  // Every entry must read as an empty object and stay byte for byte on disk; the s suffix makes
  // the NUL case a std::string that keeps the bytes after the NUL.
  const std::vector<std::string> contents = {
      "", "\xEF\xBB\xBF{\"a\": 1}", "[]", "\"text\"", "42", "null", "{\"a\": ", "not json",
      // Nothing but white space may follow the value; the reader would stop at a NUL.
      "{\"a\": 1}\0garbage"s, "{\"a\": 1} garbage",
      // Beyond the nesting that any body may have.
      "{\"a\": " + std::string(300, '[') + std::string(300, ']') + "}"};
  for (const auto& content : contents) {
    write_file(root / "settings" / kThemesFile, content);
    EXPECT_EQ(*files.document(kThemesFile), nlohmann::json::object()) << content;
    EXPECT_EQ(read_file(root / "settings" / kThemesFile), content) << "left as it is";
  }
  write_file(root / "settings" / kThemesFile, R"({"themes": [1]})");
  EXPECT_EQ(*files.document(kThemesFile), (nlohmann::json{{"themes", {1}}}));
}

TEST_F(LibraryFilesTest, HandEditsAreSeenAtTheNextRead) {
  namespace fs = std::filesystem;
  const fs::path file = root / "settings" / kThemesFile;
  write_file(file, R"({"a": 1})");
  const auto first = files.document(kThemesFile);
  // Compares the handles themselves, so an unchanged file gives back the very same object.
  EXPECT_EQ(files.document(kThemesFile), first) << "unchanged file, same document";

  // Same size, edited in place: only the modification time tells.
  const auto stamp = fs::last_write_time(file);
  { std::ofstream(file, std::ios::binary | std::ios::trunc) << R"({"a": 2})"; }
  // Set explicitly so the time differs from the one first seen, whatever the clock's granularity,
  // while the size stays at 8 bytes.
  fs::last_write_time(file, stamp + std::chrono::seconds(1));
  EXPECT_EQ(*files.document(kThemesFile), (nlohmann::json{{"a", 2}}));

  // Same size and time, replaced by another file: only the inode tells.
  const auto edited = fs::last_write_time(file);
  // Same 8-byte length as the edited text and given its time, so after the rename only the file's
  // identity differs.
  write_file(root / "settings" / "replacement", R"({"a": 3})");
  fs::last_write_time(root / "settings" / "replacement", edited);
  fs::rename(root / "settings" / "replacement", file);
  EXPECT_EQ(*files.document(kThemesFile), (nlohmann::json{{"a", 3}}));

  fs::remove(file);
  EXPECT_EQ(*files.document(kThemesFile), nlohmann::json::object());
}

TEST_F(LibraryFilesTest, AReadScopeKeepsWhatItSawAndLendsItToAnotherThread) {
  const std::filesystem::path file = root / "settings" / kThemesFile;
  write_file(file, R"({"a": 1})");
  // Lives to the end of the test; under it the first read of a file is kept, so this thread does
  // not see the rewrite that follows.
  const LibraryFiles::ReadScope scope(files);
  EXPECT_EQ(*files.document(kThemesFile), (nlohmann::json{{"a", 1}}));
  write_file(file, R"({"a": 22})");
  EXPECT_EQ(*files.document(kThemesFile), (nlohmann::json{{"a", 1}})) << "checked once a scope";

  // Another thread reads the file as it is, unless it works under this thread's scope.
  const LibraryFiles::LentReadScope lent;
  std::vector<nlohmann::json> seen;
  std::thread([&] {
    seen.push_back(*files.document(kThemesFile));
    {
      const LibraryFiles::LentReadScope::Use use(lent);
      seen.push_back(*files.document(kThemesFile));
    }
    seen.push_back(*files.document(kThemesFile));
  }).join();
  EXPECT_EQ(seen, (std::vector<nlohmann::json>{{{"a", 22}}, {{"a", 1}}, {{"a", 22}}}));
}

TEST_F(LibraryFilesTest, BytesThatAreNotUtf8FailTheRead) {
  // Each string holds bytes that are not valid UTF-8; unlike the unusable content above, which
  // reads as empty, these make the read throw.
  for (const std::string& bad : {std::string("{\"a\": \"\xFF\"}"), std::string("{\"a\": \"\xC3\"}"),
                                 std::string("{\"a\": \"\xED\xA0\x80\"}")}) {
    write_file(root / "settings" / kAppSettingsFile, bad);
    EXPECT_THROW(*files.document(kAppSettingsFile), std::runtime_error);
  }
}

TEST_F(LibraryFilesTest, WritesTheExactDocumentFormat) {
  const auto value = nlohmann::json::parse(
      R"({"zeta": [], "alpha": {"é": "café 😀", "b": {}, "list": [1, true, null]}})");
  files.write_library(kBrandKitsFile, value);
  const std::string expected =
      "{\n"
      "  \"alpha\": {\n"
      "    \"b\": {},\n"
      "    \"list\": [\n"
      "      1,\n"
      "      true,\n"
      "      null\n"
      "    ],\n"
      "    \"\\u00e9\": \"caf\\u00e9 \\ud83d\\ude00\"\n"
      "  },\n"
      "  \"zeta\": []\n"
      "}";
  EXPECT_EQ(read_file(root / "settings" / kBrandKitsFile), expected);
  EXPECT_EQ(*files.document(kBrandKitsFile), value);
  // Nothing but the document is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root / "settings"), {}), 1);
}

TEST_F(LibraryFilesTest, AWrittenDocumentIsKeptAsItReadsBack) {
  const std::filesystem::path file = root / "settings" / kThemesFile;
  // A new LibraryFiles holds nothing in memory, so this is what the file alone reads as.
  const auto read_afresh = [&] {
    return *LibraryFiles(root / "settings", root / "templates").document(kThemesFile);
  };
  // Kept as a read of the written text would make it: a value that is no object reads as empty.
  for (const auto& written : {nlohmann::json::array({1}), nlohmann::json{{"n", -1}, {"u", 5}}}) {
    // Whatever stays held after the write must match a fresh read, so the array case must hold an
    // empty object.
    files.write_library(kThemesFile, written);
    EXPECT_EQ(*files.document(kThemesFile), read_afresh()) << written;
  }
  // A write of this process is checked against the file like a read: an edit after it is seen.
  write_file(file, R"({"a": 1})");
  EXPECT_EQ(*files.document(kThemesFile), (nlohmann::json{{"a", 1}}));
}

TEST_F(LibraryFilesTest, ConcurrentChangesOfOneFileAllSurvive) {
  constexpr int kWriters = 8;
  constexpr int kChangesEach = 25;
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&, w] {
      for (int i = 0; i < kChangesEach; ++i) {
        // On a missing key operator[] makes a null, which push_back turns into an array. Eight
        // writers of 25 changes must leave 200 items, and a change lost between read and write
        // would leave fewer.
        files.modify_library(kThemesFile, [&](nlohmann::json& document) {
          document["items"].push_back(std::to_string(w) + "-" + std::to_string(i));
        });
      }
    });
  }
  for (auto& writer : writers) writer.join();
  EXPECT_EQ((*files.document(kThemesFile))["items"].size(), kWriters * kChangesEach);
}

}  // namespace
}  // namespace vellora::services
