// Every kind of write on a full disk, against the real program on a small file system: it answers
// 503 with the one full-disk sentence worded for its action, nothing of it is kept (rows, library
// files, backup and export files), and the same request succeeds once the disk has room again.
// The whole data folder lies on the small disk for the writes of rows and files; for an export
// only the database folder does, so that the PDF is made and written and its commit meets the
// full disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "small_disk_backend.h"
#include "support/http_client.h"

namespace vellora::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Room for the data folder, its seed database and what the cases add.
constexpr const char* kSmallDiskSize = "48m";

std::string disk_full_sentence(const std::string& action) {
  return "The " + action +
         " could not be finished because the disk is full. Free some disk space and retry the " +
         action + ".";
}

// The names of the files below `folder` (none when it is missing), the fill-up file left out.
std::vector<std::string> files_below(const fs::path& folder) {
  std::vector<std::string> names;
  if (!fs::exists(folder)) return names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().lexically_relative(folder).string();
    if (entry.is_regular_file() && name != "filler") names.push_back(name);
  }
  std::ranges::sort(names);
  return names;
}

std::string file_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// What any of the writes below could change: the answers of the reads, and the files of the
// data folder but the database's own (whose write-ahead log keeps frames of a failed commit).
json observed_state(BackendOnDisk& run, const std::string& project) {
  json state;
  const std::vector<std::string> reads = {"",        "/" + project,       "/app-settings",
                                          "/themes", "/template-library", "/brand-kits"};
  for (const std::string& path : reads) {
    const HttpAnswer answer = run.call("GET", path);
    state["GET " + path] = answer.status == 200 ? answer.json() : json(answer.body);
  }
  json files = json::array();
  for (const std::string& name : files_below(run.small_disk()))
    if (!name.starts_with("data/") && !name.starts_with("vellora.sqlite3")) files.push_back(name);
  state["files"] = files;
  return state;
}

struct Write {
  std::string action;
  std::string method;
  std::string path;  // below the projects prefix; "{id}" stands for the project
  std::function<json(BackendOnDisk&, const std::string& project)> body =
      [](BackendOnDisk&, const std::string&) { return json(); };
};

std::string with_project(std::string path, const std::string& project) {
  if (const auto at = path.find("{id}"); at != std::string::npos) path.replace(at, 4, project);
  return path;
}

// Fills the small disk, sends the write, checks the refusal and that nothing changed, empties the
// disk and sends the same write again.
void check_write_on_full_disk(BackendOnDisk& run, const std::string& project, const Write& write) {
  SCOPED_TRACE(write.method + " " + write.path);
  const json body = write.body(run, project);
  const std::optional<json> sent = body.is_null() ? std::nullopt : std::optional<json>(body);
  const std::string path = with_project(write.path, project);
  run.fill_small_disk();
  const json before = observed_state(run, project);

  const HttpAnswer refused = run.call(write.method, path, sent);
  EXPECT_EQ(refused.status, 503) << refused.body;
  const json answer = json::parse(refused.body, nullptr, false);
  EXPECT_EQ(answer.is_object() ? answer.value("detail", "") : "", disk_full_sentence(write.action))
      << refused.body;
  EXPECT_EQ(observed_state(run, project), before);

  run.empty_small_disk();
  const HttpAnswer again = run.call(write.method, path, sent);
  EXPECT_LT(again.status, 300) << again.body;
}

TEST(FullDiskWrites, EachWriteIsRefusedWithNothingKeptAndSucceedsOnceThereIsRoom) {
  if (!has_mount_namespaces()) GTEST_FAIL() << "no private mount namespace here";
  BackendOnDisk run([](const fs::path&) {}, BackendOnDisk::SmallDisk{"", kSmallDiskSize}, {});
  const std::string project = run.make_project();
  const json backup = run.call("POST", "/" + project + "/backup").json();
  const std::string backup_text = file_text(run.small_disk() / backup["relative_path"]);

  const std::vector<Write> writes = {
      {.action = "save",
       .method = "PUT",
       .path = "/{id}/student-setup",
       .body =
           [](BackendOnDisk& run, const std::string& project) {
             json setup = run.call("GET", "/" + project).json();
             return json{{"student", {{"name", "Bea Ruiz"}, {"grade", "4"}}},
                         {"service_areas", setup["service_areas"]}};
           }},
      {.action = "project creation",
       .method = "POST",
       .path = "",
       .body =
           [](BackendOnDisk&, const std::string&) {
             return json{{"name", "Cal"}};
           }},
      {.action = "import",
       .method = "POST",
       .path = "/import",
       .body =
           [&](BackendOnDisk&, const std::string&) {
             return json{{"filename", "ana.json"}, {"data", backup_text}};
           }},
      {.action = "project duplication", .method = "POST", .path = "/{id}/duplicate"},
      {.action = "archive", .method = "POST", .path = "/{id}/archive"},
      {.action = "settings save",
       .method = "PUT",
       .path = "/app-settings",
       .body =
           [](BackendOnDisk& run, const std::string&) {
             json settings = run.call("GET", "/app-settings").json();
             settings["accommodations_teacher_note_title"] = "Kept only with room";
             return settings;
           }},
      {.action = "brand kit save",
       .method = "POST",
       .path = "/brand-kits",
       .body =
           [](BackendOnDisk&, const std::string&) {
             return json{{"name", "Full kit"}};
           }},
      {.action = "theme save",
       .method = "POST",
       .path = "/themes",
       .body =
           [](BackendOnDisk&, const std::string&) {
             return json{{"name", "Full palette"}, {"description", "Made on a full disk"}};
           }},
      {.action = "template save",
       .method = "POST",
       .path = "/template-library",
       .body =
           [](BackendOnDisk&, const std::string&) {
             return json{{"name", "Full template"}, {"base_template_id", "field_notes"}};
           }},
      {.action = "backup", .method = "POST", .path = "/{id}/backup"},
  };
  for (const Write& write : writes) check_write_on_full_disk(run, project, write);
}

TEST(FullDiskWrites, AnExportWhoseCommitMeetsAFullDatabaseDiskKeepsNothing) {
  if (!has_mount_namespaces()) GTEST_FAIL() << "no private mount namespace here";
  BackendOnDisk run([](const fs::path&) {}, BackendOnDisk::SmallDisk{"data", kSmallDiskSize}, {});
  const std::string project = run.make_project();
  const fs::path exports = run.small_disk().parent_path() / "cache";
  const std::vector<std::string> files_before = files_below(exports);
  check_write_on_full_disk(run, project,
                           {.action = "export", .method = "POST", .path = "/{id}/exports/pdf"});
  // The refused export's file went again; the one made once there was room stays.
  EXPECT_EQ(files_below(exports).size(), files_before.size() + 1);
}

}  // namespace
}  // namespace vellora::testing
