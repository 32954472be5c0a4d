// Export file names (template tokens, safe names, numbered names), writing under a free name
// when several writers race for one, and the in-memory ZIP archive.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "export_test_support.h"
#include "services/export_filenames.h"
#include "services/export_files.h"
#include "support/temp_dir.h"
#include "text/utf8.h"

namespace vellora::services {
namespace {

namespace fs = std::filesystem;
using schemas::ProjectDetail;

// Builds a project whose student name holds a double space between Ana and María; the expected
// names below show it collapsed to one space, and "<Last Name>, <First Name>" shows the first word
// taken as the first name and the rest as the last name.
ProjectDetail ana() {
  ProjectDetail detail;
  detail.school_year = "2026-2027";
  schemas::StudentResponse student;
  student.name = "Ana  María López";
  student.initials = "AL";
  student.case_manager = "Owen Brennick";
  detail.student = student;
  return detail;
}

// Gives the local date as YYYY-MM-DD, the form the <Current Date> token is expected to render; the
// 16-byte buffer holds the 10 characters and the terminator.
std::string today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

// Traced cases: a template that is empty or only spaces falls back to "Name - Version - School
// Year"; the template's own extension is replaced, so ".A" and ".pdf" give way to ".pdf" and
// ".zip"; "Plan 1.2 Ana" loses ".2 Ana" because that counts as its extension; an unknown token
// keeps its word with "<" turned to "-"; and append_version adds " - version" before the
// extension.
TEST(ExportFilenames, TemplatesRenderTheirTokensIntoSafeNames) {
  struct Case {
    std::string filename_template;
    std::string version;
    std::string extension;
    bool append_version;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"", "Case Manager", ".pdf", false, "Ana María López - Case Manager - 2026-2027.pdf"},
      {"  ", "All Packet Versions", ".zip", false,
       "Ana María López - All Packet Versions - 2026-2027.zip"},
      {"<Student Name> <Packet Type>.pdf", "Substitute", ".pdf", false,
       "Ana María López Substitute.pdf"},
      {"Plan: <Initials>?", "Substitute", ".pdf", false, "Plan- AL.pdf"},
      {"<Student Name> 2026/27 final.A", "Substitute", ".pdf", false,
       "Ana María López 2026-27 final.pdf"},
      {"<Last Name>, <First Name> (<Case Manager>) <School Year> <Unknown>", "X", ".pdf", false,
       "María López, Ana (Owen Brennick) 2026-2027 -Unknown.pdf"},
      {"<Current Date> <Current Date>", "X", ".pdf", false, today() + " " + today() + ".pdf"},
      {"IEP <Initials>", "Case Manager", ".pdf", true, "IEP AL - Case Manager.pdf"},
      {"IEP <Initials>.pdf", "All Packet Versions", ".zip", false, "IEP AL.zip"},
      {"Plan 1.2 Ana", "X", ".pdf", false, "Plan 1.pdf"},
      {"Ana.", "X", ".pdf", false, "Ana.pdf"},
      {"...", "X", ".pdf", false, "Student Packet.pdf"},
      {"<Initials>", "X", ".pdf", true, "AL - X.pdf"},
  };
  // Streaming the template into the failure message names the case that failed.
  for (const Case& each : cases) {
    EXPECT_EQ(_render_export_filename(each.filename_template, ana(), each.version, each.extension,
                                      each.append_version),
              each.expected)
        << each.filename_template;
  }
  // Without a student: the default name's stand-ins, and tokens that give nothing.
  ProjectDetail nobody;
  EXPECT_EQ(_render_export_filename("", nobody, ""), "Student - Packet - School Year.pdf");
  EXPECT_EQ(_render_export_filename("<Student Name><Initials>", nobody, "X"), "Student Packet.pdf");
}

// Traced rules: an extension already matching in any case is kept ("Plan.PDF") and any other is
// replaced; a run of forbidden or control characters becomes one dash, yet "a-:b" gives "a--b", so
// an existing dash is not merged in; leading and trailing spaces, dots and dashes are trimmed;
// spaces, no-break space included, collapse to one; nothing left gives "Student Packet".
TEST(ExportFilenames, SafeNamesAndExtensions) {
  const std::vector<std::pair<std::string, std::string>> safe = {
      {"Plan.PDF", "Plan.PDF"},
      {"Report.docx", "Report.pdf"},
      {"x:*?y<>|\\\"/z", "x-y-z.pdf"},
      {"a\t\x01\nb", "a-b.pdf"},
      {"a-:b", "a--b.pdf"},
      {" -.Ana   \u00a0López.- ", "Ana López.pdf"},
      {"", "Student Packet.pdf"},
      {" ./- ", "Student Packet.pdf"},
  };
  for (const auto& [text, expected] : safe)
    EXPECT_EQ(_safe_filename(text, ".pdf"), expected) << text;

  // The extension runs from the last dot to the end, so "Ana." gives "." and "a..pdf" gives
  // ".pdf"; when only dots or nothing precede that dot (".pdf", "...") there is none.
  const std::vector<std::pair<std::string, std::string>> extensions = {
      {"Plan.pdf", ".pdf"}, {"Plan 1.2 Ana", ".2 Ana"}, {"Ana.", "."}, {".pdf", ""},
      {"...", ""},          {"a..pdf", ".pdf"},         {"Plan", ""},
  };
  for (const auto& [name, extension] : extensions)
    EXPECT_EQ(_filename_extension(name), extension) << name;
}

// Number 1 leaves the name as it is; from 2 on, " (n)" goes before the extension, or at the end
// when there is none.
TEST(ExportFilenames, NumberedNamesGoBeforeTheExtensionAndFitTheNameLimit) {
  EXPECT_EQ(_numbered_filename("Ana - Case Manager - 2026-2027.pdf", 1),
            "Ana - Case Manager - 2026-2027.pdf");
  EXPECT_EQ(_numbered_filename("Ana - Case Manager - 2026-2027.pdf", 2),
            "Ana - Case Manager - 2026-2027 (2).pdf");
  EXPECT_EQ(_numbered_filename("Plan", 3), "Plan (3)");
  std::string long_name;
  // 200 characters of two bytes each make 400 bytes, well past the 255-byte limit, so the stem
  // must be cut; the checks show the cut keeps whole UTF-8 characters and the " (12).pdf" ending.
  for (int i = 0; i < 200; ++i) long_name += "ó";  // two bytes each
  const std::string numbered = _numbered_filename(long_name + ".pdf", 12);
  EXPECT_LE(numbered.size(), 255u);
  EXPECT_TRUE(text::count_code_points(numbered).has_value());
  EXPECT_TRUE(numbered.ends_with("ó (12).pdf")) << numbered;
}

// Reads the whole file in binary so the bytes compare exactly with what was written.
std::string read_bytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A folder named Plan.pdf already takes the plain name, so eight concurrent writers must share out
// "Plan (2).pdf" through "Plan (9).pdf", one each, each holding its own writer's bytes; nine
// entries in all (eight files and the folder) show no temporary file is left behind.
TEST(ExportFiles, WritersRacingForOneNameEachGetTheirOwn) {
  testing::TempDir folder;
  fs::create_directory(folder.path() / "Plan.pdf");  // an existing entry of any kind is taken
  constexpr int kWriters = 8;
  std::vector<fs::path> written(kWriters);
  std::vector<std::thread> writers;
  for (int i = 0; i < kWriters; ++i) {
    writers.emplace_back([&, i] {
      written[i] =
          write_export_file(folder.path(), "Plan.pdf", "bytes of writer " + std::to_string(i));
    });
  }
  for (auto& writer : writers) writer.join();
  std::set<std::string> names;
  for (int i = 0; i < kWriters; ++i) {
    names.insert(written[i].filename().string());
    EXPECT_EQ(read_bytes(written[i]), "bytes of writer " + std::to_string(i));
  }
  std::set<std::string> expected;
  for (int number = 2; number <= kWriters + 1; ++number)
    expected.insert("Plan (" + std::to_string(number) + ").pdf");
  EXPECT_EQ(names, expected);
  // Nothing else in the folder: no temporary file remains.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()),
            kWriters + 1);
}

// Writing into a folder that does not exist throws filesystem_error; a WrittenExport deletes its
// file when it goes out of scope unless keep() was called, so only Kept.pdf remains.
TEST(ExportFiles, FailedWritesLeaveNothingAndUnkeptExportsAreRemoved) {
  testing::TempDir folder;
  EXPECT_THROW(write_export_file(folder.path() / "missing", "Plan.pdf", "x"), fs::filesystem_error);
  {
    WrittenExport unkept(write_export_file(folder.path(), "Plan.pdf", "x"));
    EXPECT_TRUE(fs::exists(unkept.path()));
  }
  {
    WrittenExport kept(write_export_file(folder.path(), "Kept.pdf", "x"));
    kept.keep();
  }
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder.path()))
    left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"Kept.pdf"});
}

// Entries stay in the order given, a non-ASCII name and an empty entry included; 100000 repeated
// bytes must be stored deflated, making the archive under a tenth of that size.
TEST(ExportFiles, ArchivesHoldTheirEntriesDeflatedInOrder) {
  const std::string large(100000, 'a');
  const std::string archive =
      build_zip_archive({{"b.pdf", "%PDF-b"}, {"Ana López.pdf", large}, {"empty.pdf", ""}});
  const auto entries = testing::zip_entries(archive);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(testing::names_of(entries),
            (std::vector<std::string>{"b.pdf", "Ana López.pdf", "empty.pdf"}));
  EXPECT_EQ(entries[0].content, "%PDF-b");
  EXPECT_EQ(entries[1].content, large);
  EXPECT_TRUE(entries[1].deflated);
  EXPECT_LT(archive.size(), large.size() / 10);
}

}  // namespace
}  // namespace vellora::services
