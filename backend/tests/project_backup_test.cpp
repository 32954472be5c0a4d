// Project backups and imports over HTTP against the real program: the backup file and its format,
// an import that rebuilds an equal project under a free name, the parts of a backup that an import
// leaves out, and refused imports (hostile files included) that create nothing.
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "api/body_limits.h"
#include "schemas/export_records.h"
#include "services/backup_reader.h"
#include "support/backend_process.h"
#include "support/http_client.h"

namespace vellora::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Every call path is appended to this prefix, so "" names the project list itself and "/import"
// the import route.
constexpr const char* kPrefix = "/api/v1/projects";
// The refused imports answer with one of these three sentences. Text the parser cannot read gets
// the first. Valid JSON that is a list, a text or an object without a "project" key gets the
// second. A "project" whose content fails the checks gets the third.
constexpr const char* kNotJson = "Import file is not valid JSON.";
constexpr const char* kNotABackup = "Import file is not a RiVu Vellora project backup.";
constexpr const char* kNotValid = "Project backup data could not be validated.";

// Reads the file's bytes in binary mode, unchanged, so the tests can check the exact text the
// program wrote, including its last byte and its escapes.
std::string read_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The "id" of each item in list order. Positions in this vector are what lets links be compared
// between two projects whose ids differ.
std::vector<std::string> ids_of(const json& list) {
  std::vector<std::string> ids;
  for (const auto& item : list) ids.push_back(item["id"]);
  return ids;
}

// The positions in `ids` of each id of the list `wanted`.
std::vector<std::ptrdiff_t> indexes_of(const std::vector<std::string>& ids, const json& wanted) {
  // An id that is not found gives ids.size(), so a dangling link still yields a comparable number.
  // For example, ids {a, b} with wanted [b, a] gives {1, 0}, and with wanted [c] gives {2}.
  std::vector<std::ptrdiff_t> indexes;
  for (const auto& id : wanted)
    indexes.push_back(std::ranges::find(ids, id.get<std::string>()) - ids.begin());
  return indexes;
}

// The detail without what an import gives anew: ids of rows and the links by id (compared
// separately), the name, the update time and the validations.
json comparable(json detail) {
  // Assigning through operator[] on this non-const copy turns an absent key into null, and a loop
  // over null runs no times. So the erasures below pass over parts a detail does not carry.
  for (const char* key : {"id", "name", "updated_at", "student_setup_validation",
                          "goals_validation", "at_a_glance_validation", "data_sheets_validation"})
    detail.erase(key);
  if (!detail["student"].is_null()) detail["student"].erase("id");
  for (auto& area : detail["service_areas"]) area.erase("id");
  for (auto& goal : detail["goals"]) {
    goal.erase("id");
    goal.erase("service_area_id");
  }
  detail["at_a_glance"].erase("id");
  for (auto& sheet : detail["data_sheets"]) {
    sheet.erase("id");
    sheet.erase("goal_ids");
  }
  for (auto& version : detail["packet_versions"]) version.erase("id");
  for (auto& plan : detail["packet_builder"]) plan.erase("packet_version_id");
  return detail;
}

// Because ordered_json keeps keys in the order the file wrote them, this checks the file's own key
// order at every depth. The `<=` rejects both a key that comes earlier and a repeated key:
// {"b":1,"a":2} fails at "a". Arrays recurse into each element, and scalars pass.
bool keys_sorted_everywhere(const nlohmann::ordered_json& value) {
  if (value.is_array())
    return std::ranges::all_of(value,
                               [](const auto& item) { return keys_sorted_everywhere(item); });
  if (!value.is_object()) return true;
  std::string previous;
  bool first = true;
  for (const auto& [key, item] : value.items()) {
    if (!first && key <= previous) return false;
    first = false;
    previous = key;
    if (!keys_sorted_everywhere(item)) return false;
  }
  return true;
}

// Google Test builds a new fixture for each test, so each test starts its own backend process with
// its own data folder and an empty project list.
class ProjectBackupTest : public ::testing::Test {
 protected:
  BackendProcess backend;

  HttpAnswer call(const std::string& method, const std::string& path,
                  const std::optional<json>& body = std::nullopt) {
    return http_call(backend.port(), method, kPrefix + path, body);
  }
  // Records a failure with at most 2000 characters of the body but still returns the parsed
  // answer, so a test goes on to its later checks.
  json expect_answer(const HttpAnswer& answer, int status) {
    EXPECT_EQ(answer.status, status) << answer.body.substr(0, 2000);
    return answer.json();
  }
  // A PUT step save answers 200. Any other method, such as the logo upload's POST, is expected to
  // create and answer 201.
  json save(const std::string& id, const std::string& step, const json& body,
            const std::string& method = "PUT") {
    return expect_answer(call(method, "/" + id + "/" + step, body), method == "PUT" ? 200 : 201);
  }
  json read(const std::string& id) { return expect_answer(call("GET", "/" + id), 200); }
  json backup(const std::string& id) {
    return expect_answer(call("POST", "/" + id + "/backup"), 201);
  }
  // The backup text travels as a JSON string beside a file name. The import stores that name as
  // "imported_from" in the project's settings.
  HttpAnswer import_text(const std::string& data, const std::string& filename = "ana.json") {
    return call("POST", "/import", json{{"filename", filename}, {"data", data}});
  }
  json import_document(const json& document) {
    return expect_answer(import_text(document.dump()), 201);
  }
  // Opens the program's SQLite file directly and counts every row of the projects table, whatever
  // the list route shows. That lets a refused import be seen to leave no row behind.
  int project_rows() {
    SQLite::Database db((backend.app_data_dir() / "data" / "vellora.sqlite3").string());
    return db.execAndGet("SELECT COUNT(*) FROM projects").getInt();
  }

  // A project with something in every part that a backup carries.
  std::string rich_project(const std::string& name) {
    // The project starts as "Draft". The student-setup save below renames it through
    // "project_name".
    const std::string id = expect_answer(call("POST", "", json{{"name", "Draft"}}), 201)["id"];
    json detail = save(
        id, "student-setup",
        {{"project_name", name},
         {"school_year", "2026-2027"},
         {"student",
          {{"name", " Ana  María López "},
           {"grade", "3"},
           {"school", "Elm"},
           {"case_manager_first_name", "Kim"},
           {"case_manager_last_name", "Lee"},
           {"case_manager_email", "kim@example.org"},
           {"iep_end_date", "2027-02-18"}}},
         {"service_areas", json::array({{{"name", "Reading"},
                                         {"setting", "Resource"},
                                         {"minutes_per_week", 30},
                                         {"notes", "Small group"}},
                                        {{"name", "Math"}, {"minutes_per_week", 45}}})},
         {"audiences", {"case_manager", "substitute"}},
         {"accommodations", json::array({{{"id", "acc-b"}, {"text", "Extra time"}, {"position", 4}},
                                         {{"id", "acc-a"},
                                          {"content_area", "Other"},
                                          {"custom_content_area", "General"},
                                          {"text", "Breaks"},
                                          {"text_html", "<p>Breaks</p>"},
                                          {"position", 2}}})},
         {"accommodations_parent_strengths_enabled", true},
         {"accommodations_parent_strengths", "Kind to peers"},
         {"behavior_plan_sections",
          json::array({{{"id", "sec-1"}, {"title", "Triggers"}, {"text", "Noise"}}})},
         {"related_service_providers",
          json::array({{{"id", "prov-1"}, {"name", "Sam"}, {"email", "sam@example.org"}}})}});
    // The goals link to areas by the ids this save assigned: the first goal to the first area and
    // the second goal to the second.
    const std::vector<std::string> areas = ids_of(detail["service_areas"]);
    detail = save(
        id, "goals",
        {{"goals",
          json::array(
              {{{"title", "Read fluently"},
                {"statement", "Reads 90 wpm"},
                {"data_sheet_summary", "Fluency"},
                {"collection_schedule", "Weekly"},
                {"mastery_criteria", "3 of 4"},
                {"instructional_notes", "Echo reading"},
                {"service_area_id", areas[0]}},
               {{"title", "Add"}, {"statement", "Adds to 20"}, {"service_area_id", areas[1]}}})}});
    // The first data sheet lists the goals in reverse order, so an import that re-sorted goal_ids
    // would no longer match by position.
    const std::vector<std::string> goals = ids_of(detail["goals"]);
    save(id, "at-a-glance",
         {{"sections",
           json::array(
               {{{"id", "strengths"}, {"title", "Strengths"}, {"content", "Art"}},
                {{"id", "needs"}, {"title", "Needs"}, {"enabled", false}, {"position", 1}}})}});
    save(id, "data-sheets",
         {{"data_sheets",
           json::array(
               {{{"title", "Both"},
                 {"sheet_type", "frequency"},
                 {"goal_ids", {goals[1], goals[0]}},
                 {"blank_instance_count", 3},
                 {"columns",
                  json::array({{{"id", "c1"}, {"title", "Day"}, {"position", 1}},
                               {{"id", "c0"}, {"title", "Score"}, {"column_type", "number"}}})}},
                {{"title", "Math only"}, {"goal_ids", {goals[1]}}},
                {{"title", "Watch"}, {"is_observation_form", true}}})}});
    save(id, "theme",
         {{"theme_id", "minimal"},
          {"packet_template_id", "field_notes"},
          {"customization", {{"primary_color", "#111111"}}},
          {"brand_kit", {{"school_name", "Elm School"}, {"footer_text", "Private"}}}});
    save(id, "brand-kit/logo",
         {{"filename", "logo.png"}, {"content_type", "image/png"}, {"data_base64", "iVBORw0KGgo="}},
         "POST");
    save(id, "export-settings",
         {{"export_settings",
           {{"export_mode", "zip_archive"},
            {"three_hole_punch", true},
            {"last_export_location", "/x"}}}});
    save(id, "observation-checklist", {{"items", {"On task", "Calm"}}});
    // Read back after all the other saves. The packet builder save needs the id of the second
    // packet version, and the import test later compares packet_builder[1]'s pages.
    detail = read(id);
    const std::string version = detail["packet_versions"][1]["id"];
    save(id, "packet-builder",
         {{"packet_versions",
           json::array(
               {{{"packet_version_id", version},
                 {"pages", json::array({{{"id", "custom-1"},
                                         {"title", "Welcome"},
                                         {"page_type", "custom_text"},
                                         {"body_html", "<p>Hi</p>"},
                                         {"position", 1}}})},
                 {"asset_placements",
                  json::array({{{"id", "logo"}, {"label", "Logo"}, {"page_id", "cover"}}})}}})}});
    return id;
  }

  // The backup file's document of a plain project with a student and one service area.
  json plain_backup_document() {
    // A minimal project, built through the same step saves as the rich one.
    const std::string id = expect_answer(call("POST", "", json{{"name", "Plain"}}), 201)["id"];
    save(id, "student-setup",
         {{"project_name", "Plain"},
          {"student", {{"name", "Bo"}}},
          {"service_areas", json::array({{{"name", "Math"}}})}});
    // The document is parsed from the file on disk rather than taken from the answer, so the tests
    // edit and re-import exactly what a backup holds.
    const json written = backup(id);
    return json::parse(read_text(written["absolute_path"].get<std::string>()));
  }
};

TEST_F(ProjectBackupTest, TheBackupFileHoldsTheDetailInTheLibraryTextFormat) {
  const std::string id = rich_project("Ana López");
  const json before = read(id);
  const json written = backup(id);

  // The project's name is lowercased, and its space and its accented letter each become a dash.
  // "Ana López" thus gives "ana-l-pez", followed by "-backup-" and a UTC stamp of eight digits, a
  // dash and six digits.
  EXPECT_TRUE(std::regex_match(written["filename"].get<std::string>(),
                               std::regex(R"(ana-l-pez-backup-\d{8}-\d{6}\.json)")))
      << written["filename"];
  // The relative path is taken from the data folder, and the file lies in a folder named after the
  // project id.
  EXPECT_EQ(written["relative_path"],
            "backups/" + id + "/" + written["filename"].get<std::string>());
  const fs::path file = written["absolute_path"].get<std::string>();
  EXPECT_EQ(file, backend.app_data_dir() / "backups" / id / written["filename"].get<std::string>());
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(written["size_bytes"], fs::file_size(file));

  const std::string text = read_text(file);
  // The file ends at the closing brace, with no newline after it.
  EXPECT_EQ(text.back(), '}');
  // Every byte is below 0x80, so any non-ASCII character must be written as an escape, as the next
  // check shows for the accented letter.
  EXPECT_TRUE(
      std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
  EXPECT_NE(text.find(R"("name": "Ana L\u00f3pez")"), std::string::npos);
  EXPECT_TRUE(keys_sorted_everywhere(nlohmann::ordered_json::parse(text)));
  const json document = json::parse(text);
  // The file must equal nlohmann's own dump with a two-space indent and ensure_ascii set. Since
  // json keeps its keys sorted, this pins the whole layout, not only the key order checked above.
  EXPECT_EQ(text, document.dump(2, ' ', true));

  // Exactly four top-level keys: the two versions, the creation time and the project.
  EXPECT_EQ(document.size(), 4u);
  EXPECT_EQ(document["backup_version"], 1);
  EXPECT_EQ(document["schema_version"], "0.6.0");
  EXPECT_EQ(document["created_at"], written["created_at"]);
  // The creation time is written in UTC with an explicit "+00:00" offset.
  EXPECT_TRUE(document["created_at"].get<std::string>().ends_with("+00:00"));
  EXPECT_EQ(document["project"], before);
  // Reading the project again after the backup must give the same detail, update time included.
  EXPECT_EQ(read(id), before) << "a backup changes nothing";

  // An unknown project id is refused with 404 before any file is written.
  const HttpAnswer missing = call("POST", "/nope/backup");
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.json()["detail"], "Project not found.");
}

// "YYYYMMDD-HHMMSS" in UTC, as backup names write their time.
std::string utc_stamp(std::chrono::system_clock::time_point time) {
  // gmtime_r converts to UTC and is reentrant, unlike gmtime.
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm calendar{};
  gmtime_r(&seconds, &calendar);
  std::array<char, 32> text{};
  // strftime returns the number of characters it wrote, here always 15, so the string takes
  // exactly those and none of the zeroed rest of the buffer.
  return std::string(text.data(),
                     std::strftime(text.data(), text.size(), "%Y%m%d-%H%M%S", &calendar));
}

TEST_F(ProjectBackupTest, ABackupNeverReplacesAFileOfItsName) {
  const std::string id = rich_project("Ana");
  const fs::path folder = backend.app_data_dir() / "backups" / id;
  // The backup folder is made ahead of the first backup so the earlier files can be planted in it.
  fs::create_directories(folder);
  // Every name the next seconds can give is taken, once plain and once with "(2)", as after a
  // clock set back: each backup takes the next counter.
  constexpr int kTakenSeconds = 60;
  const auto now = std::chrono::system_clock::now();
  std::map<fs::path, std::string> planted;
  // The range starts one second before now and runs 59 seconds past it, so the stamp of whichever
  // second the backups fall in is taken twice over: 122 planted files in all.
  for (int second = -1; second < kTakenSeconds; ++second) {
    const std::string stem = "ana-backup-" + utc_stamp(now + std::chrono::seconds(second));
    for (const std::string& name : {stem + ".json", stem + " (2).json"}) {
      // Each planted file holds text naming it, so a replaced or rewritten file would show in the
      // last check.
      planted[folder / name] = "earlier backup " + name;
      write_file(folder / name, planted[folder / name]);
    }
  }
  std::set<std::string> names;
  // Two backups, mostly within one second: "(3)" and then "(4)", or "(3)" twice across seconds.
  for (int round = 0; round < 2; ++round) {
    const json written = backup(id);
    const std::string name = written["filename"];
    // The plain name and "(2)" are taken, so a backup must take "(3)". If both backups fall in one
    // second, the second must take "(4)".
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(ana-backup-\d{8}-\d{6} \((3|4)\)\.json)")))
        << name;
    EXPECT_EQ(written["absolute_path"], (folder / name).string());
    EXPECT_EQ(json::parse(read_text(folder / name))["project"]["id"], id);
    names.insert(name);
  }
  // Two different names prove the second backup did not overwrite the first.
  EXPECT_EQ(names.size(), 2u);
  // No planted file has changed.
  for (const auto& [file, text] : planted) EXPECT_EQ(read_text(file), text) << file;
}

TEST_F(ProjectBackupTest, AnImportRebuildsAnEqualProjectUnderAFreeName) {
  const std::string id = rich_project("Ana López");
  const json source = read(id);
  const std::string text = read_text(backup(id)["absolute_path"].get<std::string>());

  // The file name passed here is checked later in the stored settings of the imported project.
  const json first = expect_answer(import_text(text, "ana-backup.json"), 201);
  // The imported copy takes the source name with " (Imported)" appended, because the source still
  // holds its own name.
  EXPECT_EQ(first["name"], "Ana López (Imported)");
  EXPECT_NE(first["id"], id);
  // Everything but the ids, name, update time and validations must be equal. The links by id are
  // compared by position below.
  EXPECT_EQ(comparable(first), comparable(source));
  // Accommodations keep their given ids and positions through the import, so they compare whole.
  EXPECT_EQ(first["accommodations"], source["accommodations"]) << "ids and positions are kept";
  EXPECT_EQ(first["packet_builder"][1]["pages"], source["packet_builder"][1]["pages"]);
  // The validation is worked out again for the import and must agree with the source's.
  EXPECT_EQ(first["student_setup_validation"], source["student_setup_validation"]);

  const std::vector<std::string> areas = ids_of(first["service_areas"]);
  const std::vector<std::string> goals = ids_of(first["goals"]);
  const std::vector<std::string> source_areas = ids_of(source["service_areas"]);
  const std::vector<std::string> source_goals = ids_of(source["goals"]);
  // Each goal's service area must sit at the same position in the import's list of areas as in the
  // source's.
  for (std::size_t i = 0; i < goals.size(); ++i)
    EXPECT_EQ(indexes_of(areas, json::array({first["goals"][i]["service_area_id"]})),
              indexes_of(source_areas, json::array({source["goals"][i]["service_area_id"]})));
  // Each data sheet's goal_ids must point at the same positions in order. The first sheet lists
  // them reversed, {1, 0}.
  for (std::size_t i = 0; i < first["data_sheets"].size(); ++i)
    EXPECT_EQ(indexes_of(goals, first["data_sheets"][i]["goal_ids"]),
              indexes_of(source_goals, source["data_sheets"][i]["goal_ids"]));

  // The import's provenance is checked in the stored settings JSON, since the compared detail does
  // not carry it.
  SQLite::Database db((backend.app_data_dir() / "data" / "vellora.sqlite3").string());
  SQLite::Statement settings(db, "SELECT settings_json, archived_at FROM projects WHERE id = ?");
  settings.bind(1, first["id"].get<std::string>());
  ASSERT_TRUE(settings.executeStep());
  const json stored = json::parse(settings.getColumn(0).getString());
  EXPECT_EQ(stored["imported_from"], "ana-backup.json");
  EXPECT_TRUE(stored["imported_at"].get<std::string>().ends_with("+00:00"));

  // A second import of the same text finds "(Imported)" taken and gets " 2" appended.
  EXPECT_EQ(expect_answer(import_text(text), 201)["name"], "Ana López (Imported) 2");
  EXPECT_EQ(call("POST", "/" + first["id"].get<std::string>() + "/archive").status, 200);
  // After the first import is archived, a third still gets " 3": archived projects keep their
  // names taken.
  EXPECT_EQ(expect_answer(import_text(text), 201)["name"], "Ana López (Imported) 3")
      << "archived projects keep their names taken";
}

TEST_F(ProjectBackupTest, AnImportLeavesOutWhatTheBackupCannotLink) {
  json document = plain_backup_document();
  json& project = document["project"];
  // A name of only spaces counts as blank and becomes "Imported Project" on import.
  project["name"] = "   ";
  // An older schema version, an unknown backup version and an extra top-level key do not refuse
  // the import.
  document["schema_version"] = "0.1.0";
  document["backup_version"] = 7;
  document["made_by"] = {{"anything", {1, 2, 3}}};
  project["packet_versions"] = json::array();
  project["packet_builder"] = json::array();
  // This area is placed at position 0 and Math is moved to 5, so the import must order by
  // position, putting Reading first. It must also trim " Reading " and give back "Reading".
  project["service_areas"].push_back(
      {{"id", "area-b"}, {"name", " Reading "}, {"setting", " "}, {"notes", ""}, {"position", 0}});
  project["service_areas"][0]["position"] = 5;
  const std::string math = project["service_areas"][0]["id"];
  json goal = {{"title", "G"},
               {"statement", "S"},
               {"data_sheet_summary", ""},
               {"collection_schedule", "Daily"},
               {"mastery_criteria", ""},
               {"progress_monitoring_method", "Daily"},
               {"instructional_notes", ""},
               {"position", 0}};
  project["goals"] = json::array();
  // Three goals: one linked to Math, one with a null area and one with an area id the backup does
  // not hold. Only "kept" is imported.
  for (const auto& [goal_id, area] : std::vector<std::pair<std::string, json>>{
           {"kept", math}, {"no-area", nullptr}, {"lost-area", "gone"}}) {
    goal["id"] = goal_id;
    goal["service_area_id"] = area;
    project["goals"].push_back(goal);
  }
  // The sheet lists a dropped goal, the kept goal and an id that never existed. Only the kept
  // goal's new id remains, and a null sheet_type becomes "trial_count".
  project["data_sheets"] = json::array({{{"id", "s"},
                                         {"title", "Sheet"},
                                         {"sheet_type", nullptr},
                                         {"goal_ids", {"lost-area", "kept", "unknown"}},
                                         {"collection_schedule", ""},
                                         {"blank_instance_count", 2},
                                         {"columns", json::array()},
                                         {"notes", ""},
                                         {"template_name", ""},
                                         {"is_template", false},
                                         {"is_observation_form", false},
                                         {"position", 0}}});

  const json imported = import_document(document);
  EXPECT_EQ(imported["name"], "Imported Project");
  EXPECT_TRUE(imported["packet_versions"].empty());
  EXPECT_TRUE(imported["audiences"].empty());
  ASSERT_EQ(imported["service_areas"].size(), 2u);
  EXPECT_EQ(imported["service_areas"][0]["name"], "Reading");
  EXPECT_EQ(imported["service_areas"][1]["name"], "Math");
  ASSERT_EQ(imported["goals"].size(), 1u);
  EXPECT_EQ(imported["goals"][0]["service_area_id"], imported["service_areas"][1]["id"]);
  ASSERT_EQ(imported["data_sheets"].size(), 1u);
  EXPECT_EQ(imported["data_sheets"][0]["sheet_type"], "trial_count");
  EXPECT_EQ(imported["data_sheets"][0]["goal_ids"], json({imported["goals"][0]["id"]}));
  // Importing the same document again finds "Imported Project" taken, so that name gets the "
  // (Imported)" suffix.
  EXPECT_EQ(import_document(document)["name"], "Imported Project (Imported)");
}

TEST_F(ProjectBackupTest, LongNamesAndSchoolYearsImportAndReadBack) {
  json document = plain_backup_document();
  // 300 characters of name and 50 of school year are taken as they stand.
  document["project"]["name"] = std::string(300, 'n');
  document["project"]["school_year"] = std::string(50, '9');
  const json imported = import_document(document);
  EXPECT_EQ(imported["name"], std::string(300, 'n'));
  EXPECT_EQ(read(imported["id"])["school_year"], std::string(50, '9'));
  // The list route still answers with such a long name among the projects.
  const HttpAnswer list = call("GET", "");
  EXPECT_EQ(list.status, 200) << list.body.substr(0, 500);

  // The file name keeps within the file systems' limit of a name, whatever the project's name.
  const json written = backup(imported["id"]);
  const std::string filename = written["filename"];
  // Only the first 200 characters of the name go into the file name, before "-backup-" and the
  // stamp.
  EXPECT_TRUE(std::regex_match(filename, std::regex(R"(n{200}-backup-\d{8}-\d{6}\.json)")))
      << filename;
  EXPECT_TRUE(fs::exists(written["absolute_path"].get<std::string>()));
}

TEST_F(ProjectBackupTest, RefusedImportsCreateNothing) {
  const json base = plain_backup_document();
  const int projects_before = project_rows();
  // Each case copies the plain document and changes only its project.
  auto edited = [&](const std::function<void(json&)>& edit) {
    json document = base;
    edit(document["project"]);
    return document.dump();
  };
  // The given depth of opening brackets, then as many closing ones: nested(3) is "[[[]]]".
  auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };

  struct Case {
    std::string name;
    std::string data;
    std::string detail;
  };
  // An unclosed nesting is refused by the parser as not JSON. A closed nesting of the same depth
  // parses and is refused by validation instead.
  const std::vector<Case> cases{
      {"not JSON", R"({"project": })", kNotJson},
      {"text after the value", base.dump() + " x", kNotJson},
      {"a number too large", R"({"project": 1e999})", kNotJson},
      {"an unclosed deep nesting", R"({"project": )" + std::string(1'000'000, '['), kNotJson},
      {"a list", "[]", kNotABackup},
      {"a text", R"("project")", kNotABackup},
      {"no project key", R"({"backup_version": 1})", kNotABackup},
      {"a project that is a list", R"({"project": []})", kNotValid},
      {"an undeclared key in the project", edited([](json& p) { p["extra"] = 1; }), kNotValid},
      {"a required field missing", edited([](json& p) { p.erase("theme_id"); }), kNotValid},
      {"a wrong type", edited([](json& p) { p["goals"] = "many"; }), kNotValid},
      {"a list of more values than a backup within the length limit holds", edited([](json& p) {
         // One value past the largest count a backup within the length limit can hold.
         p["audiences"] = std::vector<int>(services::kMaxBackupProjectValues + 1, 0);
       }),
       kNotValid},
      {"a million levels of nesting", R"({"project": )" + nested(1'000'000) + "}", kNotValid},
  };
  for (const auto& refused : cases) {
    const HttpAnswer answer = import_text(refused.data);
    EXPECT_EQ(answer.status, 422) << refused.name << ": " << answer.body.substr(0, 500);
    EXPECT_EQ(answer.json()["detail"], refused.detail) << refused.name;
  }

  // Data one character over the import limit is refused by the request's field check, which gives
  // a list of errors at ["body", "data"] rather than a sentence.
  const HttpAnswer too_long = import_text(std::string(schemas::kMaxImportDataLength + 1, ' '));
  EXPECT_EQ(too_long.status, 422);
  EXPECT_EQ(too_long.json()["detail"][0]["loc"], json({"body", "data"}));
  // None of the refusals above left a project row behind.
  EXPECT_EQ(project_rows(), projects_before);
}

// Every edge value that a step save accepts survives the backup and the import unchanged: the
// import holds a backup to the same rules as the saves, no stricter.
TEST_F(ProjectBackupTest, WhatTheSavesAcceptSurvivesBackupAndImport) {
  // 1,000,001 ASCII characters, one past a round million.
  const std::string long_ascii(1'000'001, 'x');
  std::string long_accented;
  // Each "é" is two bytes in UTF-8, so this holds 1,000,001 characters but 2,000,002 bytes.
  for (int i = 0; i < 1'000'001; ++i) long_accented += "é";
  const auto sections = [](const json& section) { return json{{"sections", {section}}}; };
  const auto theme_with_kit = [](const json& kit) {
    return json{{"theme_id", "teacher_friendly"},
                {"packet_template_id", "modern_professional"},
                {"brand_kit", kit}};
  };
  struct Case {
    std::string name;
    std::string step;
    json body;  // a goal's "service_area_id" of "AREA" names the project's service area
  };
  const std::vector<Case> cases{
      {"a section id with a slash", "at-a-glance",
       sections({{"id", "notes/1"}, {"title", "Notes"}, {"content", "c"}})},
      {"a section id holding a tab", "at-a-glance",
       sections({{"id", "a\tb"}, {"title", "Tab"}, {"content", "c"}})},
      {"a section id and title at their limits", "at-a-glance",
       sections({{"id", std::string(80, '.')}, {"title", std::string(120, 'T')}})},
      {"a text of 1,000,001 characters",
       "goals",
       {{"goals", {{{"title", "G"}, {"statement", long_ascii}, {"service_area_id", "AREA"}}}}}},
      {"a text of 1,000,001 accented characters", "at-a-glance",
       sections({{"id", "s"}, {"title", "S"}, {"content", long_accented}})},
      {"a goal schedule given only as a long monitoring method",
       "goals",
       {{"goals",
         {{{"title", "G"},
           {"progress_monitoring_method", std::string(300, 'm')},
           {"service_area_id", "AREA"}}}}}},
      {"100,001 checklist items",
       "observation-checklist",
       {{"items", std::vector<std::string>(100'001, "Calm")}}},
      {"kept ids that look like paths or hold control characters",
       "student-setup",
       {{"student", {{"name", "Bo"}}},
        {"service_areas", {{{"name", "Math"}}}},
        {"accommodations",
         {{{"id", "../../" + std::string(300, 'a')}, {"text", "Breaks"}},
          {{"id", "c:\\x\n\x01"}, {"text", "Time"}}}},
        {"behavior_plan_sections", {{{"id", "/etc/passwd"}, {"title", "T"}, {"text", "x"}}}},
        {"related_service_providers", {{{"id", ".."}, {"name", "Sam"}}}}}},
      {"logo paths outside the data folder", "theme",
       theme_with_kit({{"id", "kit-x"},
                       {"logo_relative_path", "/srv/logos/d.png"},
                       {"watermark_logo_relative_path", "..\\..\\w.png"},
                       {"watermark_enabled", true}})},
      {"a column id with a separator",
       "data-sheets",
       {{"data_sheets",
         {{{"title", "Watch"},
           {"is_observation_form", true},
           {"goal_ids", {"../goal"}},
           {"columns", {{{"id", "a/b\tc"}, {"title", "Day"}}}}}}}}},
  };
  for (const Case& edge : cases) {
    SCOPED_TRACE(edge.name);
    // Each case gets its own project, named after the case, so a failure shows which edge value it
    // came from.
    const std::string id = expect_answer(call("POST", "", json{{"name", edge.name}}), 201)["id"];
    const json setup = save(id, "student-setup",
                            {{"student", {{"name", "Bo"}}},
                             {"service_areas", {{{"name", "Math"}}}},
                             {"audiences", {"case_manager"}}});
    json body = edge.body;
    // The placeholder "AREA" is swapped for the id the setup save gave the project's only service
    // area.
    if (edge.step == "goals") body["goals"][0]["service_area_id"] = setup["service_areas"][0]["id"];
    save(id, edge.step, body);
    const json source = read(id);

    const std::string text = read_text(backup(id)["absolute_path"].get<std::string>());
    const HttpAnswer imported = import_text(text);
    ASSERT_EQ(imported.status, 201) << imported.body.substr(0, 500);
    // The import must rebuild the same detail as the source, apart from what comparable drops.
    EXPECT_EQ(comparable(imported.json()), comparable(source));
  }
}

TEST_F(ProjectBackupTest, ASaveAtTheLargestBodyLimitSurvivesBackupAndImport) {
  const std::string id = expect_answer(call("POST", "", json{{"name", "Largest"}}), 201)["id"];
  const json setup = save(id, "student-setup",
                          {{"student", {{"name", "Bo"}}}, {"service_areas", {{{"name", "Math"}}}}});
  // One goal whose statement fills the largest body a save takes.
  json body = {{"goals",
                {{{"title", "G"},
                  {"statement", ""},
                  {"service_area_id", setup["service_areas"][0]["id"]}}}}};
  // The room left once the body is serialized with an empty statement. Each 'x' needs no escape
  // and adds exactly one byte, so filling that room makes the body exactly the limit.
  const std::size_t room = api::kLargeBodyLimit - body.dump().size();
  body["goals"][0]["statement"] = std::string(room, 'x');
  ASSERT_EQ(body.dump().size(), api::kLargeBodyLimit);
  save(id, "goals", body);
  const json source = read(id);

  const std::string text = read_text(backup(id)["absolute_path"].get<std::string>());
  // The backup file is larger than the body, because it is pretty-printed and holds the whole
  // project. It must still fit under the import limit.
  EXPECT_GT(text.size(), api::kLargeBodyLimit);
  EXPECT_LT(text.size(), schemas::kMaxImportDataLength);
  const HttpAnswer imported = import_text(text);
  ASSERT_EQ(imported.status, 201) << imported.body.substr(0, 500);
  EXPECT_EQ(comparable(imported.json()), comparable(source));

  // One character beyond the import's limit gets the field error, and nothing is created.
  const HttpAnswer over =
      import_text(text + std::string(schemas::kMaxImportDataLength + 1 - text.size(), ' '));
  EXPECT_EQ(over.status, 422);
  EXPECT_EQ(over.json()["detail"][0]["loc"], json({"body", "data"}));
  // Only the source project and the one accepted import exist.
  EXPECT_EQ(call("GET", "").json().size(), 2u);
}

TEST_F(ProjectBackupTest, KeysBesideTheProjectAreOnlyScanned) {
  json document = plain_backup_document();
  // The document is left without "backup_version", and it is still imported.
  document.erase("backup_version");
  std::string text = document.dump();
  // A "notes" key is inserted right after the opening brace, holding 500,000 nested lists. Its
  // value is only scanned and never built, so the depth does not refuse the import.
  text.insert(1, R"("notes": )" + std::string(500'000, '[') + std::string(500'000, ']') + ",");
  const HttpAnswer answer = import_text(text);
  EXPECT_EQ(answer.status, 201) << answer.body.substr(0, 500);
  EXPECT_EQ(answer.json()["name"], "Plain (Imported)");
}

}  // namespace
}  // namespace vellora::testing
