// The bulk action over HTTP against the real program: every action on two projects, the refusals
// that change nothing, and the runs that stop at the first failing project.
#include <gtest/gtest.h>

#include <functional>

#include "export_test_support.h"
#include "support/backend_process.h"
#include "support/http_client.h"

namespace vellora::testing {
namespace {

using nlohmann::json;

// Every call goes under this prefix, so the paths given to call() look like "/bulk-action",
// "/<id>/archive" or "?archived=true".
constexpr const char* kPrefix = "/api/v1/projects";

// Each test starts its own backend process, so the projects made in one test are not seen by
// another.
class BulkActionsTest : public ::testing::Test {
 protected:
  BackendProcess backend;

  HttpAnswer call(const std::string& method, const std::string& path,
                  const std::optional<json>& body = std::nullopt) {
    return http_call(backend.port(), method, kPrefix + path, body);
  }
  // The expected 201 is checked but does not stop the test; the id is read from the answer
  // whatever the status.
  std::string create(const std::string& name) {
    const HttpAnswer answer = call("POST", "", json{{"name", name}});
    EXPECT_EQ(answer.status, 201) << answer.body;
    return answer.json()["id"];
  }
  json read(const std::string& id) {
    const HttpAnswer answer = call("GET", "/" + id);
    EXPECT_EQ(answer.status, 200) << answer.body;
    return answer.json();
  }
  HttpAnswer bulk(json body) { return call("POST", "/bulk-action", body); }
  void archive(const std::string& id) {
    EXPECT_EQ(call("POST", "/" + id + "/archive").status, 200);
  }
  void save(const std::string& id, const std::string& step, const json& body) {
    const HttpAnswer answer = call("PUT", "/" + id + "/" + step, body);
    EXPECT_EQ(answer.status, 200) << step << ": " << answer.body;
  }

  // A project that every step validation passes, with the packet versions of two audiences.
  std::string complete_project(const std::string& name) {
    // make_complete_project gets a callback bound to this fixture's call(), so it drives the same
    // backend. The two audiences give two packet versions, which the export test counts.
    const std::string id = make_complete_project(
        [this](const std::string& method, const std::string& path,
               const std::optional<json>& body) { return call(method, path, body); },
        {"case_manager", "substitute"}, name);
    EXPECT_EQ(read(id)["packet_versions"].size(), 2u);
    return id;
  }
};

// Refusals carry a detail string; request-shape errors instead carry a list, checked separately
// below.
void expect_refusal(const HttpAnswer& answer, int status, const std::string& detail) {
  EXPECT_EQ(answer.status, status) << answer.body;
  EXPECT_EQ(answer.json()["detail"], detail) << answer.body;
}

std::vector<std::string> ids_of(const json& list) {
  std::vector<std::string> ids;
  for (const auto& item : list) ids.push_back(item["id"]);
  return ids;
}

// Each case makes fresh projects A and B and gives A a theme, a template, a colour and export
// settings, so the check can show that the action changed only its own field. Sending {a, b, a}
// shows that repeated ids are handled once: the answer lists a then b. updated_at must grow,
// compared as text.
TEST_F(BulkActionsTest, EachActionChangesBothProjectsAndAnswersWhatItFills) {
  struct Case {
    std::string action;
    json parameters;
    bool archive_first;
    std::function<void(const json& answer, const json& a, const json& b)> check;
  };
  // The restore case archives both projects first, so that there is something to restore. School
  // years and export locations are trimmed, and an empty value is accepted and stored as empty.
  const std::vector<Case> cases{
      {"archive",
       {},
       false,
       [](const json& answer, const json&, const json&) {
         for (const auto& summary : answer["projects"]) EXPECT_TRUE(summary["archived"]);
       }},
      {"restore",
       {},
       true,
       [](const json& answer, const json&, const json&) {
         for (const auto& summary : answer["projects"]) EXPECT_FALSE(summary["archived"]);
       }},
      {"assign_theme",
       {{"theme_id", "minimal"}},
       false,
       [](const json& answer, const json& a, const json&) {
         for (const auto& summary : answer["projects"]) EXPECT_EQ(summary["theme_id"], "minimal");
         EXPECT_EQ(a["theme_id"], "minimal");
         EXPECT_EQ(a["theme_customization"]["primary_color"], "#123456")
             << "the customization stays";
       }},
      {"update_template",
       {{"packet_template_id", "field_notes"}},
       false,
       [](const json&, const json& a, const json& b) {
         EXPECT_EQ(a["packet_template_id"], "field_notes");
         EXPECT_EQ(b["packet_template_id"], "field_notes");
       }},
      {"update_school_year",
       {{"school_year", " 2030-2031 "}},
       false,
       [](const json& answer, const json& a, const json&) {
         EXPECT_EQ(answer["projects"][1]["school_year"], "2030-2031");
         EXPECT_EQ(a["school_year"], "2030-2031");
       }},
      {"update_school_year",
       {{"school_year", ""}},
       false,
       [](const json&, const json& a, const json&) { EXPECT_EQ(a["school_year"], ""); }},
      {"assign_export_location",
       {{"export_location", " /srv/packets "}},
       false,
       [](const json&, const json& a, const json& b) {
         EXPECT_EQ(a["export_settings"]["last_export_location"], "/srv/packets");
         EXPECT_EQ(a["export_settings"]["export_mode"], "zip_archive") << "the rest stays";
         EXPECT_EQ(b["export_settings"]["last_export_location"], "/srv/packets");
       }},
      {"assign_export_location",
       {{"export_location", ""}},
       false,
       [](const json&, const json& a, const json&) {
         EXPECT_EQ(a["export_settings"]["last_export_location"], "");
       }},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.action + " " + each.parameters.dump());
    const std::string a = create("A");
    const std::string b = create("B");
    save(a, "theme",
         {{"theme_id", "teacher_friendly"},
          {"packet_template_id", "modern_professional"},
          {"customization", {{"primary_color", "#123456"}}}});
    save(a, "export-settings",
         {{"export_settings", {{"export_mode", "zip_archive"}, {"last_export_location", "/old"}}}});
    if (each.archive_first) {
      archive(a);
      archive(b);
    }
    const json before = read(a);
    json body = each.parameters;
    body["action"] = each.action;
    body["project_ids"] = {a, b, a};
    const HttpAnswer answer = bulk(body);
    ASSERT_EQ(answer.status, 200) << answer.body;
    const json result = answer.json();
    EXPECT_EQ(ids_of(result["projects"]), (std::vector<std::string>{a, b}));
    EXPECT_TRUE(result["duplicated_projects"].empty());
    EXPECT_TRUE(result["exports"].empty());
    EXPECT_TRUE(result["deleted_project_ids"].empty());
    const json after = read(a);
    EXPECT_GT(after["updated_at"].get<std::string>(), before["updated_at"].get<std::string>());
    each.check(result, after, read(b));
  }
}

// Duplicate answers a copy named "<name> (Copy)" for each distinct id and leaves projects empty.
// Rename with one id repeated counts as one project, and its name is trimmed. Delete needs
// archived projects and answers the deleted ids in request order.
TEST_F(BulkActionsTest, DuplicateDeleteAndRenameAnswerTheirOwnLists) {
  const std::string a = create("Ana");
  const std::string b = create("Bo");
  HttpAnswer answer = bulk({{"action", "duplicate"}, {"project_ids", {a, b, a}}});
  ASSERT_EQ(answer.status, 200) << answer.body;
  json result = answer.json();
  EXPECT_TRUE(result["projects"].empty());
  ASSERT_EQ(result["duplicated_projects"].size(), 2u);
  EXPECT_EQ(result["duplicated_projects"][0]["name"], "Ana (Copy)");
  EXPECT_EQ(result["duplicated_projects"][1]["name"], "Bo (Copy)");

  answer = bulk({{"action", "rename"}, {"project_ids", {a, a}}, {"project_name", "  Ana Ruiz "}});
  ASSERT_EQ(answer.status, 200) << answer.body;
  EXPECT_EQ(ids_of(answer.json()["projects"]), std::vector<std::string>{a});
  EXPECT_EQ(answer.json()["projects"][0]["name"], "Ana Ruiz");
  EXPECT_EQ(read(a)["name"], "Ana Ruiz");

  archive(a);
  archive(b);
  answer = bulk({{"action", "delete"}, {"project_ids", {b, a}}});
  ASSERT_EQ(answer.status, 200) << answer.body;
  result = answer.json();
  EXPECT_TRUE(result["projects"].empty());
  EXPECT_EQ(result["deleted_project_ids"], json({b, a}));
  EXPECT_EQ(call("GET", "/" + a).status, 404);
  EXPECT_EQ(call("GET", "/" + b).status, 404);
}

// Each refusal names what is missing or unknown. Rename with two different ids is refused, and so
// is a null or blank name. Project A must read the same afterwards.
TEST_F(BulkActionsTest, RefusedParametersChangeNothing) {
  const std::string a = create("A");
  const std::string b = create("B");
  const json before = read(a);
  struct Case {
    json body;
    std::string detail;
  };
  const std::vector<Case> cases{
      {{{"action", "assign_theme"}}, "Select a theme for bulk assignment."},
      {{{"action", "assign_theme"}, {"theme_id", ""}}, "Select a theme for bulk assignment."},
      {{{"action", "assign_theme"}, {"theme_id", "no-such-palette"}}, "Unknown packet theme."},
      {{{"action", "update_template"}}, "Select a packet template."},
      {{{"action", "update_template"}, {"packet_template_id", "nope"}}, "Unknown packet template."},
      {{{"action", "update_school_year"}}, "Enter a school year."},
      {{{"action", "assign_export_location"}}, "Enter an export location."},
      {{{"action", "rename"}, {"project_name", "New"}}, "Rename one project at a time."},
  };
  for (const auto& each : cases) {
    json body = each.body;
    body["project_ids"] = {a, b};
    expect_refusal(bulk(body), 422, each.detail);
  }
  for (const json& name : {json(nullptr), json("   ")})
    expect_refusal(bulk({{"action", "rename"}, {"project_ids", {a}}, {"project_name", name}}), 422,
                   "Enter a project name.");
  EXPECT_EQ(read(a), before);

  // An empty id list, an unknown action, or a 241-character name is refused by the request's own
  // validation, whose detail is a list whose first loc entry is "body".
  for (const json& body :
       {json{{"action", "archive"}, {"project_ids", json::array()}},
        json{{"action", "publish"}, {"project_ids", {a}}},
        json{
            {"action", "rename"}, {"project_ids", {a}}, {"project_name", std::string(241, 'x')}}}) {
    const HttpAnswer answer = bulk(body);
    EXPECT_EQ(answer.status, 422) << body;
    EXPECT_EQ(answer.json()["detail"][0]["loc"][0], "body") << answer.body;
  }
  EXPECT_EQ(read(a), before);

  // A request naming no projects answers 200 with four empty lists, even for a rename without a
  // name.
  const HttpAnswer nothing = bulk({{"action", "rename"}});
  ASSERT_EQ(nothing.status, 200) << nothing.body;
  EXPECT_EQ(nothing.json(), json({{"projects", json::array()},
                                  {"duplicated_projects", json::array()},
                                  {"exports", json::array()},
                                  {"deleted_project_ids", json::array()}}));
}

// Projects are handled in order, and the first failure stops the run with its refusal. Here A is
// archived before "missing" fails, so A stays archived and B does not. In the delete run, the
// archived A is deleted before the unarchived B causes the 409, and that deletion is not undone.
TEST_F(BulkActionsTest, AFailingProjectStopsTheRunAndEarlierProjectsKeepTheirChanges) {
  const std::string a = create("A");
  const std::string b = create("B");
  expect_refusal(bulk({{"action", "archive"}, {"project_ids", {a, "missing", b}}}), 404,
                 "Project not found.");
  const HttpAnswer archived = call("GET", "?archived=true");
  ASSERT_EQ(archived.status, 200);
  EXPECT_EQ(ids_of(archived.json()), std::vector<std::string>{a});

  expect_refusal(bulk({{"action", "delete"}, {"project_ids", {a, b}}}), 409,
                 "Archive the project before permanently deleting it.");
  EXPECT_EQ(call("GET", "/" + a).status, 404) << "the archived project stays deleted";
  EXPECT_EQ(call("GET", "/" + b).status, 200);
}

// Two projects with two packet versions each give four exports. A new project that has not passed
// the step checks is refused with 409.
TEST_F(BulkActionsTest, ExportMakesOnePdfPerVersionOfEveryProject) {
  const std::string a = complete_project("Ana");
  const std::string b = complete_project("Bo");
  const HttpAnswer answer = bulk({{"action", "export"}, {"project_ids", {a, b}}});
  ASSERT_EQ(answer.status, 200) << answer.body;
  const json result = answer.json();
  EXPECT_EQ(result["exports"].size(), 4u);
  EXPECT_EQ(ids_of(result["projects"]), (std::vector<std::string>{a, b}));

  const std::string draft = create("Draft");
  EXPECT_EQ(bulk({{"action", "export"}, {"project_ids", {draft}}}).status, 409);
}

}  // namespace
}  // namespace vellora::testing
