// The desktop commands' own rules: dialog labels by extension, copies and openings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "window/platform/native_file_dialogs.h"
#include "window/shell/desktop_commands.h"

namespace vellora::desktop {
namespace {
namespace fs = std::filesystem;

// Leading dots are stripped and the remaining case is kept, so "..JSON" gives "JSON" and "..."
// gives "". json in any case selects the backup title, and everything else the export title. The
// label matches pdf, zip and json in any case; other values such as "zi" or "zipx" fall back to
// the PDF label.
TEST(SaveDialog, LabelsAndExtensionFollowTheExtensionArgument) {
  struct Case {
    std::string extension, title, label, bare;
  };
  for (const Case& test : std::vector<Case>{
           {"pdf", "Export packet", "PDF files", "pdf"},
           {"zip", "Export packet", "ZIP archives", "zip"},
           {"ZiP", "Export packet", "ZIP archives", "ZiP"},
           {"json", "Save project backup", "JSON files", "json"},
           {"..JSON", "Save project backup", "JSON files", "JSON"},
           {"zi", "Export packet", "PDF files", "zi"},
           {"zipx", "Export packet", "PDF files", "zipx"},
           {"", "Export packet", "PDF files", ""},
           {"...", "Export packet", "PDF files", ""},
       }) {
    const SaveDialogRequest request = save_dialog_request("Name", test.extension, "");
    EXPECT_EQ(request.title, test.title) << test.extension;
    EXPECT_EQ(request.filter_label, test.label) << test.extension;
    EXPECT_EQ(request.extension, test.bare) << test.extension;
  }
}

// An extension already present in any case is kept, a dot in a folder name does not count, and an
// empty extension adds nothing. The pattern brackets each letter with both of its cases and leaves
// digits alone, so "7z" gives "*.7[zZ]".
TEST(SaveDialog, DefaultExtensionAndPattern) {
  EXPECT_EQ(with_default_extension("/tmp/packet", "pdf"), "/tmp/packet.pdf");
  EXPECT_EQ(with_default_extension("/tmp/packet.PDF", "pdf"), "/tmp/packet.PDF");
  EXPECT_EQ(with_default_extension("/tmp/v1.2/packet", "zip"), "/tmp/v1.2/packet.zip");
  EXPECT_EQ(with_default_extension("/tmp/packet", ""), "/tmp/packet");
  EXPECT_EQ(any_case_pattern("Json"), "*.[jJ][sS][oO][nN]");
  EXPECT_EQ(any_case_pattern("7z"), "*.7[zZ]");
}

class Files : public ::testing::Test {
 protected:
  // Each test gets a folder named after it under the system temporary folder. The folder is
  // removed before being created, so anything left from an earlier run is gone.
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            (std::string("desktop-commands-") +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  static std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
  }
  static void write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
  }
  // Returns the runtime_error text, or an empty string when the action completes; other exception
  // types pass through.
  static std::string error_of(const std::function<void()>& action) {
    try {
      action();
    } catch (const std::runtime_error& error) {
      return error.what();
    }
    return "";
  }
  fs::path root_;
};

// Copying onto a longer file leaves exactly the new content, so the destination is replaced whole
// with no old tail left. Missing parent folders are created.
TEST_F(Files, CopyCreatesFoldersAndReplacesWhole) {
  write(root_ / "export.pdf", "%PDF new");
  write(root_ / "old.pdf", "%PDF old and longer");
  copy_export_to(root_ / "export.pdf", root_ / "a" / "b" / "packet.pdf");
  EXPECT_EQ(read(root_ / "a" / "b" / "packet.pdf"), "%PDF new");
  copy_export_to(root_ / "export.pdf", root_ / "old.pdf");
  EXPECT_EQ(read(root_ / "old.pdf"), "%PDF new");
}

// A missing source, a parent path that runs through a regular file, and a folder given as the
// source each fail with their own text, and each leaves kept.pdf unchanged.
TEST_F(Files, CopyErrorsLeaveTheDestinationAsItWas) {
  write(root_ / "kept.pdf", "kept");
  EXPECT_EQ(error_of([&] { copy_export_to(root_ / "missing.pdf", root_ / "kept.pdf"); }),
            "The generated export file does not exist.");
  write(root_ / "file", "x");
  EXPECT_EQ(error_of([&] {
              copy_export_to(root_ / "kept.pdf", root_ / "file" / "sub" / "a.pdf");
            }).rfind("Could not prepare the export folder: ", 0),
            0u);
  fs::create_directory(root_ / "source-folder");
  EXPECT_EQ(error_of([&] {
              copy_export_to(root_ / "source-folder", root_ / "kept.pdf");
            }).rfind("Could not save the exported packet: ", 0),
            0u);
  EXPECT_EQ(read(root_ / "kept.pdf"), "kept");
  // A failed copy must leave no file whose name contains ".partial" behind.
  for (const auto& entry : fs::directory_iterator(root_))
    EXPECT_EQ(entry.path().filename().string().find(".partial"), std::string::npos);
}

// The requested folder is used only when it is absolute and is an existing folder. Otherwise the
// first existing fallback is taken, so a missing path, a file or a relative name falls through to
// the fallbacks.
TEST_F(Files, SaveDialogOpensInTheAskedFolderElseTheFirstExistingFallback) {
  const fs::path asked = root_ / "exports", documents = root_ / "Documents", home = root_ / "home";
  fs::create_directories(home);
  const std::vector<fs::path> fallbacks{documents, home};
  struct Case {
    std::string requested;
    bool documents_exist;
    fs::path expected;
  };
  fs::create_directories(asked);
  write(root_ / "a-file", "x");
  for (const Case& test : std::vector<Case>{
           {asked.string(), true, asked},
           {"", true, documents},
           {"", false, home},
           {(root_ / "missing").string(), true, documents},
           {(root_ / "a-file").string(), false, home},
           {"exports", true, documents},  // relative: never the working folder
       }) {
    // Documents is removed and recreated for each case, so documents_exist decides which fallback
    // is the first to exist.
    fs::remove_all(documents);
    if (test.documents_exist) fs::create_directories(documents);
    EXPECT_EQ(save_dialog_start_folder(test.requested, fallbacks), test.expected.string())
        << test.requested;
  }
  // When neither fallback qualifies, the start folder is empty.
  EXPECT_EQ(save_dialog_start_folder("", std::vector<fs::path>{root_ / "none", "relative"}), "");
}

// open_path checks that the path exists before starting anything, and throws the shown text when
// it does not.
TEST_F(Files, OpenRefusesAMissingPathBeforeStartingAnything) {
  EXPECT_EQ(error_of([&] { open_path(root_ / "missing.pdf"); }),
            "The exported file does not exist.");
}

}  // namespace
}  // namespace vellora::desktop
