// The project lifecycle routes over HTTP against the real program: create, read, list with its
// filters, copy, archive, restore and delete.
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/backend_process.h"
#include "support/http_client.h"

namespace vellora::testing {
namespace {

using nlohmann::json;

constexpr const char* kPrefix = "/api/v1/projects";

class ProjectRoutesTest : public ::testing::Test {
 protected:
  BackendProcess backend;

  HttpAnswer call(const std::string& method, const std::string& path,
                  const std::optional<json>& body = std::nullopt) {
    return http_call(backend.port(), method, kPrefix + path, body);
  }
  json create(const json& body) {
    const HttpAnswer answer = call("POST", "", body);
    EXPECT_EQ(answer.status, 201) << answer.body;
    return answer.json();
  }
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
    SQLite::Database db((backend.app_data_dir() / "data" / "vellora.sqlite3").string());
    int count = 0;
    for (const char* table :
         {"students", "service_areas", "goals", "at_a_glance", "data_sheets", "packet_versions"}) {
      SQLite::Statement query(
          db, std::string("SELECT COUNT(*) FROM ") + table + " WHERE project_id = ?");
      query.bind(1, project_id);
      query.executeStep();
      count += query.getColumn(0).getInt();
    }
    SQLite::Statement projects(db, "SELECT COUNT(*) FROM projects WHERE id = ?");
    projects.bind(1, project_id);
    projects.executeStep();
    return count + projects.getColumn(0).getInt();
  }
};

void expect_refusal(const HttpAnswer& answer, int status, const std::string& detail) {
  EXPECT_EQ(answer.status, status) << answer.body;
  EXPECT_EQ(answer.json()["detail"], detail);
}

TEST_F(ProjectRoutesTest, BlankNamesGiveTheUntitledNameAndTheProjectReadsBack) {
  for (const json& name : {json(nullptr), json(""), json("   ")}) {
    const json detail = create({{"name", name}});
    EXPECT_EQ(detail["name"], "Untitled Student Project") << name;
    EXPECT_TRUE(detail["student"].is_null());
    EXPECT_EQ(detail["theme_id"], "teacher_friendly");
    EXPECT_FALSE(detail["observation_checklist"].empty());
  }
  const json detail = create({{"name", "  Ana  "}});
  EXPECT_EQ(detail["name"], "Ana");
  const HttpAnswer read = call("GET", "/" + detail["id"].get<std::string>());
  EXPECT_EQ(read.status, 200);
  EXPECT_EQ(read.json(), detail);
}

TEST_F(ProjectRoutesTest, UnknownProjectsAnswer404) {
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
  EXPECT_EQ(names_listed("?search=%25"), (std::vector<std::string>{"100% Ready"}));
  EXPECT_EQ(names_listed("?search=e_c"), (std::vector<std::string>{"snake_case"}));
  EXPECT_EQ(names_listed("?search=%20READY%20"),
            (std::vector<std::string>{"100 Ready", "100% Ready"}));
  EXPECT_EQ(names_listed("?theme_id=teacher").size(), 0u);
  EXPECT_EQ(names_listed("?theme_id=teacher_friendly").size(), 4u);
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
  EXPECT_EQ(names_listed("?grade=5"), (std::vector<std::string>{"Fifteen", "Five"}));
  EXPECT_EQ(names_listed("?grade=15"), (std::vector<std::string>{"Fifteen"}));
}

TEST_F(ProjectRoutesTest, DuplicateWithoutBodyCopiesAllButEmptyBodyTakesTheDefaults) {
  const json source = create({{"name", "Ana"}});
  const std::string id = source["id"];
  {
    SQLite::Database db((backend.app_data_dir() / "data" / "vellora.sqlite3").string(),
                        SQLite::OPEN_READWRITE);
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
  EXPECT_NE(whole.json()["data_sheets"][0]["id"], "d1");

  const HttpAnswer defaults = call("POST", "/" + id + "/duplicate", json::object());
  ASSERT_EQ(defaults.status, 201) << defaults.body;
  EXPECT_TRUE(defaults.json()["at_a_glance"]["sections"].empty());
  EXPECT_TRUE(defaults.json()["data_sheets"].empty());

  const std::string copy_id = whole.json()["id"];
  const HttpAnswer again = call("POST", "/" + copy_id + "/duplicate", json::object());
  EXPECT_EQ(again.json()["name"], "Ana (Copy) (Copy)");
}

TEST_F(ProjectRoutesTest, DeleteIsRefusedWhileActiveAndRemovesEveryRowAfterArchiving) {
  const std::string id = create({{"name", "Ana"}})["id"];
  const std::string copy = call("POST", "/" + id + "/duplicate").json()["id"];
  expect_refusal(call("DELETE", "/" + id), 409,
                 "Archive the project before permanently deleting it.");
  EXPECT_EQ(names_listed("").size(), 2u);

  const HttpAnswer archived = call("POST", "/" + id + "/archive");
  ASSERT_EQ(archived.status, 200) << archived.body;
  EXPECT_TRUE(archived.json()["archived"]);
  EXPECT_EQ(names_listed("?archived=true"), (std::vector<std::string>{"Ana"}));
  EXPECT_EQ(names_listed(""), (std::vector<std::string>{"Ana (Copy)"}));

  const HttpAnswer restored = call("POST", "/" + id + "/restore");
  EXPECT_FALSE(restored.json()["archived"]);
  EXPECT_GT(restored.json()["updated_at"].get<std::string>(),
            archived.json()["updated_at"].get<std::string>());
  call("POST", "/" + id + "/archive");

  const HttpAnswer deleted = call("DELETE", "/" + id);
  EXPECT_EQ(deleted.status, 204);
  EXPECT_TRUE(deleted.body.empty());
  EXPECT_EQ(rows_of(id), 0);
  EXPECT_GT(rows_of(copy), 0);
  expect_refusal(call("GET", "/" + id), 404, "Project not found.");
}

}  // namespace
}  // namespace vellora::testing
