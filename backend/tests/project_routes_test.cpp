// The project lifecycle routes over HTTP against the real program: create, read, list with its
// filters, copy, archive, restore and delete.
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>

#include <nlohmann/json.hpp>

#include "support/backend_process.h"
#include "support/http_client.h"

namespace vellora::testing {
namespace {

using nlohmann::json;

// Every route path in these tests is appended to this prefix, and call() passes an empty path for
// the collection itself, so a query such as "?search=x" follows the prefix directly.
constexpr const char* kPrefix = "/api/v1/projects";

// gtest builds a new fixture object for each test, so each test gets its own BackendProcess. The
// helpers reach it over HTTP, and where a test must go past the routes' checks, they open its
// SQLite file directly.
class ProjectRoutesTest : public ::testing::Test {
 protected:
  // The backend whose port and app data directory every helper below uses.
  BackendProcess backend;

  // With no body given, none is passed on to http_call. The duplicate test relies on this to tell
  // "no body" apart from an empty JSON object.
  HttpAnswer call(const std::string& method, const std::string& path,
                  const std::optional<json>& body = std::nullopt) {
    return http_call(backend.port(), method, kPrefix + path, body);
  }
  // A status other than 201 records a failure but does not stop the test, and the parsed answer is
  // still returned, so callers go on with whatever the server sent.
  json create(const json& body) {
    const HttpAnswer answer = call("POST", "", body);
    EXPECT_EQ(answer.status, 201) << answer.body;
    return answer.json();
  }
  // The names are sorted so that comparisons do not depend on the order in which the server lists
  // projects.
  std::vector<std::string> names_listed(const std::string& query) {
    const HttpAnswer answer = call("GET", query);
    EXPECT_EQ(answer.status, 200) << answer.body;
    std::vector<std::string> names;
    for (const auto& item : answer.json()) names.push_back(item["name"]);
    std::sort(names.begin(), names.end());
    return names;
  }
  // The project rows that the database file holds, over every table with a project id.
  int rows_of(const std::string& project_id) {
    // SQLiteCpp opens read-only unless told otherwise, so this helper only counts and never
    // writes.
    SQLite::Database db((backend.app_data_dir() / "data" / "vellora.sqlite3").string());
    int count = 0;
    // Six child tables keyed by project_id, plus the projects row below. A zero total means
    // nothing of the project is left. A further table that holds project rows would go unchecked
    // unless it is added here.
    for (const char* table :
         {"students", "service_areas", "goals", "at_a_glance", "data_sheets", "packet_versions"}) {
      // The table names come only from the fixed list above, so only the id needs binding.
      SQLite::Statement query(
          db, std::string("SELECT COUNT(*) FROM ") + table + " WHERE project_id = ?");
      query.bind(1, project_id);
      // COUNT(*) always yields exactly one row, so a single step is enough to read it.
      query.executeStep();
      count += query.getColumn(0).getInt();
    }
    SQLite::Statement projects(db, "SELECT COUNT(*) FROM projects WHERE id = ?");
    projects.bind(1, project_id);
    projects.executeStep();
    return count + projects.getColumn(0).getInt();
  }
  // A project whose four steps are complete, saved through the step routes.
  std::string complete_project(const std::string& name) {
    // The saves run in order because each one needs the last answer. The goals take the service
    // area ids from the setup answer, and the data sheet takes the id of the first saved goal.
    const std::string id = create({{"name", name}})["id"];
    const auto save = [&](const std::string& step, const json& body) {
      const HttpAnswer answer = call("PUT", "/" + id + "/" + step, body);
      EXPECT_EQ(answer.status, 200) << step << ": " << answer.body;
      return answer.json();
    };
    const json setup =
        save("student-setup",
             {{"project_name", name},
              {"school_year", "2025-2026"},
              {"student",
               {{"name", "Ana Lopez"},
                {"grade", "4"},
                {"case_manager_first_name", "Dana"},
                {"iep_end_date", "2026-05-30"}}},
              {"service_areas",
               {{{"name", "Reading"}, {"position", 0}}, {{"name", "Math"}, {"position", 1}}}}});
    json goals = json::array();
    // Goal i is tied to service area i (0 to Reading, 1 to Math) and sits at position i. The list
    // cases that edit "position = 1" therefore touch only "Goal 1".
    for (int i = 0; i < 2; ++i)
      goals.push_back({{"title", "Goal " + std::to_string(i)},
                       {"statement", "Reads passages."},
                       {"data_sheet_summary", "Passages"},
                       {"collection_schedule", "Weekly"},
                       {"service_area_id", setup["service_areas"][i]["id"]},
                       {"position", i}});
    const json with_goals = save("goals", {{"goals", goals}});
    // One enabled-by-default section with non-blank content, enough for the at-a-glance step to
    // count as complete.
    save("at-a-glance", {{"sections",
                          {{{"id", "strengths"},
                            {"title", "Strengths"},
                            {"content", "Curious"},
                            {"position", 0}}}}});
    // One trial_count sheet with one titled column, linked to goal 0, completes the last step.
    save("data-sheets", {{"data_sheets",
                          {{{"title", "Probe"},
                            {"sheet_type", "trial_count"},
                            {"goal_ids", {with_goals["goals"][0]["id"]}},
                            {"columns", {{{"id", "date"}, {"title", "Date"}}}}}}}});
    return id;
  }
};

// Checks both the status and the "detail" message of the JSON error body, so a refusal for another
// reason with the same status still fails.
void expect_refusal(const HttpAnswer& answer, int status, const std::string& detail) {
  EXPECT_EQ(answer.status, status) << answer.body;
  EXPECT_EQ(answer.json()["detail"], detail);
}

TEST_F(ProjectRoutesTest, BlankNamesGiveTheUntitledNameAndTheProjectReadsBack) {
  // Null, empty and all-space names all fall back to the untitled name. The name is streamed on
  // failure so the case that broke is shown.
  for (const json& name : {json(nullptr), json(""), json("   ")}) {
    const json detail = create({{"name", name}});
    EXPECT_EQ(detail["name"], "Untitled Student Project") << name;
    EXPECT_TRUE(detail["student"].is_null());
    EXPECT_EQ(detail["theme_id"], "teacher_friendly");
    EXPECT_FALSE(detail["observation_checklist"].empty());
  }
  // Surrounding spaces are trimmed, so "  Ana  " is stored as "Ana". A read by id must then give
  // back exactly the JSON that the create answered.
  const json detail = create({{"name", "  Ana  "}});
  EXPECT_EQ(detail["name"], "Ana");
  const HttpAnswer read = call("GET", "/" + detail["id"].get<std::string>());
  EXPECT_EQ(read.status, 200);
  EXPECT_EQ(read.json(), detail);
}

TEST_F(ProjectRoutesTest, UnknownProjectsAnswer404) {
  // Every route keyed by a project id answers an unknown id with 404 and the same detail text.
  for (const auto& [method, path] :
       std::vector<std::pair<std::string, std::string>>{{"GET", "/nope"},
                                                        {"DELETE", "/nope"},
                                                        {"POST", "/nope/archive"},
                                                        {"POST", "/nope/restore"},
                                                        {"POST", "/nope/duplicate"}})
    expect_refusal(call(method, path), 404, "Project not found.");
}

TEST_F(ProjectRoutesTest, SearchTakesPercentAndUnderscoreLiterally) {
  create({{"name", "100% Ready"}});
  create({{"name", "100 Ready"}});
  create({{"name", "snake_case"}});
  create({{"name", "snakeXcase"}});
  // "%25" is the URL form of "%". Matched as a wildcard it would find all four names, but only
  // "100% Ready" is expected. Likewise "e_c" must not match "snakeXcase".
  EXPECT_EQ(names_listed("?search=%25"), (std::vector<std::string>{"100% Ready"}));
  EXPECT_EQ(names_listed("?search=e_c"), (std::vector<std::string>{"snake_case"}));
  // "%20READY%20" decodes to " READY ". Both "Ready" names match, so the search is trimmed and
  // ignores case: "100 Ready" has nothing after "Ready" to match a trailing space.
  EXPECT_EQ(names_listed("?search=%20READY%20"),
            (std::vector<std::string>{"100 Ready", "100% Ready"}));
  // The theme filter is exact. The prefix "teacher" finds nothing, while the full default id finds
  // all four new projects.
  EXPECT_EQ(names_listed("?theme_id=teacher").size(), 0u);
  EXPECT_EQ(names_listed("?theme_id=teacher_friendly").size(), 4u);
  // "archived" must parse as a boolean, so "maybe" is refused with 422 before any listing.
  EXPECT_EQ(call("GET", "?archived=maybe").status, 422);
}

TEST_F(ProjectRoutesTest, GradeFilterKeepsEveryGradeThatContainsIt) {
  // Grades come with the student setup save; here the student rows are written directly.
  const std::string five = create({{"name", "Five"}})["id"];
  const std::string fifteen = create({{"name", "Fifteen"}})["id"];
  create({{"name", "Two"}});
  {
    SQLite::Database db((backend.app_data_dir() / "data" / "vellora.sqlite3").string(),
                        SQLite::OPEN_READWRITE);
    for (const auto& [id, grade] :
         std::vector<std::pair<std::string, std::string>>{{five, "5"}, {fifteen, "15"}}) {
      // Only the id, project, grade and timestamps are set, and every other student column keeps
      // its table default.
      SQLite::Statement insert(db,
                               "INSERT INTO students (id, project_id, grade, created_at, "
                               "updated_at) VALUES (?, ?, ?, '2024-01-01 00:00:00', "
                               "'2024-01-01 00:00:00')");
      insert.bind(1, "student-" + id);
      insert.bind(2, id);
      insert.bind(3, grade);
      insert.exec();
    }
  }
  // The grade filter matches on containment. "5" is found in both "5" and "15", while "15" is
  // found only in "15".
  EXPECT_EQ(names_listed("?grade=5"), (std::vector<std::string>{"Fifteen", "Five"}));
  EXPECT_EQ(names_listed("?grade=15"), (std::vector<std::string>{"Fifteen"}));
}

// The first step that the detail's validations find incomplete, as the list names it.
std::string current_step_of(const json& detail) {
  // The steps are checked in wizard order, so the first incomplete one wins. For example, a
  // project whose goals and sheets are both incomplete is at "goals".
  for (const auto& [field, step] : std::vector<std::pair<std::string, std::string>>{
           {"student_setup_validation", "student_setup"},
           {"goals_validation", "goals"},
           {"at_a_glance_validation", "at_a_glance"},
           {"data_sheets_validation", "data_sheets"}}) {
    if (!detail[field]["is_complete"].get<bool>()) return step;
  }
  // Reached only when all four validations report complete.
  return "complete";
}

// Each listed summary says what the project's detail says; the list, for further checks.
json expect_list_agrees_with_details(std::uint16_t port, std::size_t count,
                                     const std::string& label = {}) {
  // The label is put before every failure message, so a caller that checks after many writes can
  // tell which write broke the list.
  const HttpAnswer list = http_call(port, "GET", kPrefix);
  EXPECT_EQ(list.status, 200) << label << list.body;
  // The count covers only what the default list returns, so archived projects are not counted.
  EXPECT_EQ(list.json().size(), count) << label;
  for (const json& summary : list.json()) {
    const std::string name = label + summary["name"].get<std::string>();
    const HttpAnswer read =
        http_call(port, "GET", kPrefix + ("/" + summary["id"].get<std::string>()));
    EXPECT_EQ(read.status, 200) << name << ": " << read.body;
    const json detail = read.json();
    EXPECT_EQ(summary["current_step"], current_step_of(detail)) << name;
    // missing_data_sheets is the negation of the data-sheets validation, whatever the current step
    // is.
    EXPECT_EQ(summary["missing_data_sheets"], !detail["data_sheets_validation"]["is_complete"])
        << name;
    EXPECT_EQ(summary["name"], detail["name"]) << name;
    EXPECT_EQ(summary["school_year"], detail["school_year"]) << name;
    EXPECT_EQ(summary["updated_at"], detail["updated_at"]) << name;
    EXPECT_EQ(summary["theme_id"], detail["theme_id"]) << name;
    const json& student = detail["student"];
    // Without a student, the summary holds empty strings for the student name, grade and case
    // manager rather than nulls.
    EXPECT_EQ(summary["student_name"], student.is_null() ? "" : student["name"]) << name;
    EXPECT_EQ(summary["grade"], student.is_null() ? "" : student["grade"]) << name;
    EXPECT_EQ(summary["case_manager"], student.is_null() ? "" : student["case_manager"]) << name;
    json areas = json::array();
    // The service area names must appear in the same order as in the detail.
    for (const auto& area : detail["service_areas"]) areas.push_back(area["name"]);
    EXPECT_EQ(summary["service_areas"], areas) << name;
  }
  return list.json();
}

// The list reads only what its summaries and checks need; each summary must say what the
// project's detail says, whatever the rows hold. The edits are written as a hand edit would,
// past the routes' checks (?1 is the project's id).
TEST_F(ProjectRoutesTest, EachListedSummaryAgreesWithTheProjectsDetail) {
  // The soft-delete assignment, reused by every case that removes rows by setting deleted_at.
  const std::string deleted = "deleted_at = '2024-01-01 00:00:00'";
  const std::string sheets = "data_sheets WHERE project_id = ?1";
  // This removes the goal links of the project's sheets. ?1 appears once, in the subquery, so the
  // same bind(1, id) fills it.
  const std::string links =
      "DELETE FROM goal_data_sheets WHERE data_sheet_id IN (SELECT id FROM " + sheets + ")";
  // One case per way a row can be left incomplete or odd. Each case names the summary that the
  // list must still agree with the detail on.
  const struct {
    // The name is also the project name and is used to find the case again from a listed id, so
    // names must be distinct.
    std::string name;
    // If true, the project goes through all four step saves before the edits; if false, it is only
    // created.
    bool complete_first;
    // The edits run in order on one connection, and each has ?1 bound to the project id.
    std::vector<std::string> edits;
    // Worked example: printf('%240s', '') gives 240 spaces, which with "Weekly" makes 246
    // characters and leaves the goals step incomplete. With 239 spaces the text is 245 characters
    // and the project stays complete, so the spaces count toward the length.
    std::string current_step;
    // True in every case whose data-sheets step is incomplete, even when an earlier step is
    // current. "every goal deleted" shows this: it is at "goals", yet its sheet has no live goal
    // left.
    bool missing_data_sheets;
  } cases[] = {
      {"new", false, {}, "student_setup", true},
      {"complete", true, {}, "complete", false},
      {"student deleted",
       true,
       {"UPDATE students SET " + deleted + " WHERE project_id = ?1"},
       "student_setup",
       false},
      {"name of white space",
       true,
       {"UPDATE students SET first_name = char(32, 9), last_name = NULL WHERE project_id = ?1"},
       "student_setup",
       false},
      {"no IEP end date",
       true,
       {"UPDATE students SET iep_end_date = NULL WHERE project_id = ?1"},
       "student_setup",
       false},
      {"areas unnamed",
       true,
       {"UPDATE service_areas SET name = char(10, 13) WHERE project_id = ?1"},
       "student_setup",
       false},
      {"goal title of every white space",
       true,
       {"UPDATE goals SET title = char(32, 9, 10, 11, 12, 13) WHERE project_id = ?1 AND "
        "position = 1"},
       "goals",
       false},
      {"no data-sheet summary",
       true,
       {"UPDATE goals SET data_sheet_summary = NULL WHERE project_id = ?1"},
       "goals",
       false},
      {"area id blank",
       true,
       {"UPDATE goals SET service_area_id = ' ' WHERE project_id = ?1"},
       "goals",
       false},
      {"schedule past its limit",
       true,
       {"UPDATE goals SET progress_monitoring_method = printf('%240s', '') || 'Weekly' WHERE "
        "project_id = ?1"},
       "goals",
       false},
      {"schedule within its limit",
       true,
       {"UPDATE goals SET progress_monitoring_method = printf('%239s', '') || 'Weekly' WHERE "
        "project_id = ?1"},
       "complete",
       false},
      {"blank goal deleted",
       true,
       {"UPDATE goals SET title = '', " + deleted + " WHERE project_id = ?1 AND position = 1"},
       "complete",
       false},
      {"every goal deleted",
       true,
       {"UPDATE goals SET " + deleted + " WHERE project_id = ?1"},
       "goals",
       true},
      {"sections not JSON",
       true,
       {"UPDATE at_a_glance SET sections_json = 'not JSON' WHERE project_id = ?1"},
       "at_a_glance",
       false},
      {"section disabled",
       true,
       {"UPDATE at_a_glance SET sections_json = '[{\"id\":\"s\",\"title\":\"S\",\"content\":\"C\","
        "\"enabled\":false}]' WHERE project_id = ?1"},
       "at_a_glance",
       false},
      {"section of white space",
       true,
       {"UPDATE at_a_glance SET sections_json = '[{\"id\":\"s\",\"title\":\"S\",\"content\":\"\\t "
        "\"}]' WHERE project_id = ?1"},
       "at_a_glance",
       false},
      {"at-a-glance deleted",
       true,
       {"UPDATE at_a_glance SET " + deleted + " WHERE project_id = ?1"},
       "at_a_glance",
       false},
      {"sheet type unknown",
       true,
       {"UPDATE data_sheets SET sheet_type = 'abacus' WHERE project_id = ?1"},
       "data_sheets",
       true},
      {"column untitled",
       true,
       {"UPDATE data_sheets SET configuration_json = '{\"columns\":[{\"id\":\"c\",\"title\":\" "
        "\"}]}' WHERE project_id = ?1"},
       "data_sheets",
       true},
      {"configuration not JSON",
       true,
       {"UPDATE data_sheets SET configuration_json = '{' WHERE project_id = ?1"},
       "complete",
       false},
      {"observation form without goals",
       true,
       {"UPDATE data_sheets SET configuration_json = '{\"is_observation_form\":true}' WHERE "
        "project_id = ?1",
        links},
       "complete",
       false},
      {"sheet without goals", true, {links}, "data_sheets", true},
      {"observation form untitled",
       true,
       {"UPDATE data_sheets SET title = char(9), configuration_json = "
        "'{\"is_observation_form\":1}' WHERE project_id = ?1",
        links},
       "data_sheets",
       true},
      {"no column of its own",
       true,
       {"UPDATE data_sheets SET configuration_json = '{\"columns\":[7, null]}' WHERE "
        "project_id = ?1"},
       "complete",
       false},
      {"sheet deleted",
       true,
       {"UPDATE data_sheets SET " + deleted + " WHERE project_id = ?1"},
       "data_sheets",
       true},
      {"theme id given twice",
       true,
       {"UPDATE projects SET settings_json = '{\"theme_id\":\"field_notes\",\"theme_id\":"
        "\"minimal\"}' WHERE id = ?1"},
       "complete",
       false},
  };
  // Maps each created id back to its case, because the list order is not assumed.
  std::map<std::string, std::string> case_of;
  for (const auto& item : cases) {
    const std::string id = item.complete_first
                               ? complete_project(item.name)
                               : create({{"name", item.name}})["id"].get<std::string>();
    case_of[id] = item.name;
    // A read-write connection per case, opened only after the HTTP saves, and used for that case's
    // edits.
    SQLite::Database db((backend.app_data_dir() / "data" / "vellora.sqlite3").string(),
                        SQLite::OPEN_READWRITE);
    for (const auto& edit : item.edits) {
      SQLite::Statement statement(db, edit);
      statement.bind(1, id);
      statement.exec();
    }
  }

  // Every project was created here and none is archived, so the list must hold exactly one entry
  // per case.
  const json list = expect_list_agrees_with_details(backend.port(), std::size(cases));
  for (const json& summary : list) {
    const std::string name = case_of[summary["id"]];
    const auto& item =
        *std::ranges::find_if(cases, [&](const auto& entry) { return entry.name == name; });
    EXPECT_EQ(summary["current_step"], item.current_step) << name;
    EXPECT_EQ(summary["missing_data_sheets"], item.missing_data_sheets) << name;
  }
}

// The list keeps what it read of each sheet's configuration beside its text: a changed text is
// read again.
TEST_F(ProjectRoutesTest, TheListFollowsAChangedSheetConfiguration) {
  const std::string id = complete_project("Changed");
  // Only one project exists, so entry 0 is always it.
  const auto listed_step = [&] { return call("GET", "").json()[0]["current_step"]; };
  EXPECT_EQ(listed_step(), "complete");
  SQLite::Database db((backend.app_data_dir() / "data" / "vellora.sqlite3").string(),
                      SQLite::OPEN_READWRITE);
  // A single column titled by one space makes the sheets step incomplete. The list must notice
  // that the configuration text changed rather than reuse what it read before.
  SQLite::Statement edit(db,
                         "UPDATE data_sheets SET configuration_json = "
                         "'{\"columns\":[{\"id\":\"c\",\"title\":\" \"}]}' WHERE project_id = ?");
  edit.bind(1, id);
  edit.exec();
  EXPECT_EQ(listed_step(), "data_sheets");
}

// The list's entries are written in the same transaction as every write that changes what the
// list shows: after each one, no entry is left stale, every project has one, and the list says
// what the details say.
TEST_F(ProjectRoutesTest, TheListStaysRightAfterEveryKindOfWrite) {
  const std::string a = complete_project("Ana");
  const std::string b = create({{"name", "Ben"}})["id"];
  // The same step save as in complete_project, but for either project.
  const auto save = [&](const std::string& id, const std::string& step, const json& body) {
    const HttpAnswer answer = call("PUT", "/" + id + "/" + step, body);
    EXPECT_EQ(answer.status, 200) << step << ": " << answer.body;
    return answer.json();
  };
  // Reads project a's goals at the moment a write runs, not when the lambda is made. After the
  // "goals" write empties them, it yields an empty array.
  const auto goal_ids = [&] {
    json ids = json::array();
    for (const auto& goal : call("GET", "/" + a).json()["goals"]) ids.push_back(goal["id"]);
    return ids;
  };
  // The backup is taken before any write, so the later import brings back project a as it was when
  // complete.
  const std::string backup_path = call("POST", "/" + a + "/backup").json()["absolute_path"];
  // "listed" is the expected length of the default list after each write. A copy brings it to 3
  // and an import to 4, and a rename leaves 4. Archiving Ben drops it to 3, and deleting the
  // archived Ben leaves 3.
  const struct {
    std::string write;
    std::size_t listed;
    std::function<void()> run;
  } writes[] = {
      {"student setup", 2,
       [&] {
         save(b, "student-setup",
              {{"project_name", "Ben Renamed"},
               {"student", {{"name", "Ben Ode"}, {"grade", "7"}, {"case_manager", "Lee"}}},
               {"service_areas", {{{"name", "Speech"}, {"position", 0}}}}});
       }},
      {"goals", 2,
       [&] {
         save(a, "goals", {{"goals", json::array()}});
       }},
      {"at a glance", 2,
       [&] {
         save(a, "at-a-glance", {{"sections", json::array()}});
       }},
      {"data sheets", 2,
       [&] {
         save(a, "data-sheets",
              {{"data_sheets",
                {{{"title", "Probe"}, {"sheet_type", "trial_count"}, {"goal_ids", goal_ids()}}}}});
       }},
      {"theme", 2,
       [&] {
         save(a, "theme", {{"theme_id", "teacher_friendly"}});
       }},
      {"duplicate", 3, [&] { EXPECT_EQ(call("POST", "/" + a + "/duplicate").status, 201); }},
      {"import", 4,
       [&] {
         std::ifstream file(backup_path);
         const std::string text((std::istreambuf_iterator<char>(file)), {});
         EXPECT_EQ(call("POST", "/import", json{{"filename", "a.json"}, {"data", text}}).status,
                   201);
       }},
      {"bulk rename", 4,
       [&] {
         EXPECT_EQ(call("POST", "/bulk-action",
                        json{{"action", "rename"}, {"project_ids", {a}}, {"project_name", "Ana R"}})
                       .status,
                   200);
       }},
      {"archive", 3, [&] { EXPECT_EQ(call("POST", "/" + b + "/archive").status, 200); }},
      {"delete", 3, [&] { EXPECT_EQ(call("DELETE", "/" + b).status, 204); }},
  };
  // One read-only connection is kept across all the writes, so the checks see what each write
  // committed.
  SQLite::Database db((backend.app_data_dir() / "data" / "vellora.sqlite3").string());
  for (const auto& write : writes) {
    write.run();
    // After each write, nothing may be marked stale, and every projects row must have an entry in
    // project_list_entries.
    EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM project_list_stale").getInt(), 0) << write.write;
    EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM projects WHERE id NOT IN "
                            "(SELECT project_id FROM project_list_entries)")
                  .getInt(),
              0)
        << write.write;
    expect_list_agrees_with_details(backend.port(), write.listed, write.write + ": ");
  }
}

// A database from before the list's entries gets them at its next start.
TEST(ProjectListEntries, AnOlderDatabaseGetsItsEntriesAtStart) {
  // Both processes get the same data directory through the environment, so the second start finds
  // the first one's database.
  TempDir data;
  const BackendOptions options{.env = {{"VELLORA_APP_DATA_DIR", data.path().string()}}};
  const auto database = data.path() / "data" / "vellora.sqlite3";
  {
    BackendProcess first(options);
    for (const char* name : {"Ana", "Ben"})
      EXPECT_EQ(http_call(first.port(), "POST", kPrefix, json{{"name", name}}).status, 201);
    // A SIGTERM stop must end with status 0 before the file is edited.
    EXPECT_EQ(first.stop_with(SIGTERM), 0);
  }
  {
    SQLite::Database db(database.string(), SQLite::OPEN_READWRITE);
    // The names are gathered before any DROP, so the query is done before the schema changes.
    SQLite::Statement triggers(db, "SELECT name FROM sqlite_master WHERE type = 'trigger'");
    std::vector<std::string> names;
    while (triggers.executeStep()) names.push_back(triggers.getColumn(0).getString());
    // Every trigger is dropped, along with both list tables, leaving the file without any of the
    // list's machinery.
    for (const auto& name : names) db.exec("DROP TRIGGER " + name);
    db.exec("DROP TABLE project_list_entries");
    db.exec("DROP TABLE project_list_stale");
  }
  // Starting again must rebuild the entries: one per project, with none left stale.
  BackendProcess second(options);
  SQLite::Database db(database.string());
  EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM project_list_entries").getInt(), 2);
  EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM project_list_stale").getInt(), 0);
  expect_list_agrees_with_details(second.port(), 2);
}

TEST_F(ProjectRoutesTest, DuplicateWithoutBodyCopiesAllButEmptyBodyTakesTheDefaults) {
  const json source = create({{"name", "Ana"}});
  const std::string id = source["id"];
  {
    SQLite::Database db((backend.app_data_dir() / "data" / "vellora.sqlite3").string(),
                        SQLite::OPEN_READWRITE);
    // The project has no at-a-glance or sheet rows of its own yet, so they are written directly
    // for the copy to carry.
    db.exec(
        "INSERT INTO at_a_glance (id, project_id, sections_json, created_at, updated_at) "
        "VALUES ('g1', '" +
        id +
        "', '[{\"id\":\"s\",\"title\":\"S\",\"content\":\"C\"}]', "
        "'2024-01-01 00:00:00', '2024-01-01 00:00:00')");
    db.exec(
        "INSERT INTO data_sheets (id, project_id, title, sheet_type, configuration_json, "
        "created_at, updated_at) VALUES ('d1', '" +
        id +
        "', 'Sheet', 'notes', '{}', "
        "'2024-01-01 00:00:00', '2024-01-01 00:00:00')");
  }
  const HttpAnswer whole = call("POST", "/" + id + "/duplicate");
  ASSERT_EQ(whole.status, 201) << whole.body;
  EXPECT_EQ(whole.json()["name"], "Ana (Copy)");
  EXPECT_EQ(whole.json()["at_a_glance"]["sections"].size(), 1u);
  EXPECT_EQ(whole.json()["data_sheets"].size(), 1u);
  // The copied sheet gets a new id rather than reusing "d1".
  EXPECT_NE(whole.json()["data_sheets"][0]["id"], "d1");

  // An empty object, unlike no body, takes the defaults: neither the sections nor the sheets are
  // copied.
  const HttpAnswer defaults = call("POST", "/" + id + "/duplicate", json::object());
  ASSERT_EQ(defaults.status, 201) << defaults.body;
  EXPECT_TRUE(defaults.json()["at_a_glance"]["sections"].empty());
  EXPECT_TRUE(defaults.json()["data_sheets"].empty());

  const std::string copy_id = whole.json()["id"];
  const HttpAnswer again = call("POST", "/" + copy_id + "/duplicate", json::object());
  // Copying a copy adds another " (Copy)" to the name it already has.
  EXPECT_EQ(again.json()["name"], "Ana (Copy) (Copy)");
}

TEST_F(ProjectRoutesTest, DeleteIsRefusedWhileActiveAndRemovesEveryRowAfterArchiving) {
  const std::string id = create({{"name", "Ana"}})["id"];
  // The copy is made while the source is still active, so it stays in the default list and its
  // rows must survive the delete.
  const std::string copy = call("POST", "/" + id + "/duplicate").json()["id"];
  // An active project cannot be deleted. It answers 409, and both projects are still listed.
  expect_refusal(call("DELETE", "/" + id), 409,
                 "Archive the project before permanently deleting it.");
  EXPECT_EQ(names_listed("").size(), 2u);

  const HttpAnswer archived = call("POST", "/" + id + "/archive");
  ASSERT_EQ(archived.status, 200) << archived.body;
  EXPECT_TRUE(archived.json()["archived"]);
  EXPECT_EQ(names_listed("?archived=true"), (std::vector<std::string>{"Ana"}));
  // Without "archived", the list shows only active projects.
  EXPECT_EQ(names_listed(""), (std::vector<std::string>{"Ana (Copy)"}));

  const HttpAnswer restored = call("POST", "/" + id + "/restore");
  EXPECT_FALSE(restored.json()["archived"]);
  // updated_at is compared as text, so a restore must move it forward past the archive's time.
  EXPECT_GT(restored.json()["updated_at"].get<std::string>(),
            archived.json()["updated_at"].get<std::string>());
  // The project is archived again, since a delete is only allowed once it is archived.
  call("POST", "/" + id + "/archive");

  const HttpAnswer deleted = call("DELETE", "/" + id);
  EXPECT_EQ(deleted.status, 204);
  EXPECT_TRUE(deleted.body.empty());
  // The deleted project leaves no row in any table, while the copy still has its rows, so the
  // delete touches only its own project.
  EXPECT_EQ(rows_of(id), 0);
  EXPECT_GT(rows_of(copy), 0);
  expect_refusal(call("GET", "/" + id), 404, "Project not found.");
}

}  // namespace
}  // namespace vellora::testing
