// Walks the whole route table against the real program: every row answers a valid call with its
// declared status, and the OpenAPI document lists every row.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "api/route_table.h"
#include "export_test_support.h"
#include "support/backend_process.h"
#include "support/http_client.h"

namespace vellora::testing {
namespace {

using nlohmann::json;

// Every row path in the route table is relative to this prefix: call() puts it in front of each
// path, and the OpenAPI tests look rows up as kPrefix plus the row path.
constexpr const char* kPrefix = "/api/v1/projects";
// The same base64 text is the data of both logo uploads, the library kit's and the project's.
const std::string kPngBase64 = "iVBORw0KGgo=";

// Each test gets its own backend process. The answered map fills up over one test only, and a
// later call with the same key overwrites the earlier entry, so the last status recorded for a row
// is the one checked.
class RouteTableTest : public ::testing::Test {
 protected:
  BackendProcess backend;
  // Each route called, by "METHOD pattern", with the status it answered.
  std::map<std::string, int> answered;

  // Calls `path` (below the projects prefix) and records the answer under the row's pattern.
  HttpAnswer call(const std::string& method, const std::string& pattern, const std::string& path,
                  const std::optional<json>& body = std::nullopt) {
    HttpAnswer answer = http_call(backend.port(), method, kPrefix + path, body);
    // The key is the row's pattern, not the concrete path, so calls with different ids land on the
    // same row. The copy's second archive call, for example, replaces the first one's entry.
    answered[method + " " + pattern] = answer.status;
    return answer;
  }
  // Any status of 300 or more fails the expectation but not the test. In that case, and for an
  // empty body such as a 204 answer, the result is a null json rather than a parse of the body.
  json call_json(const std::string& method, const std::string& pattern, const std::string& path,
                 const std::optional<json>& body = std::nullopt) {
    const HttpAnswer answer = call(method, pattern, path, body);
    EXPECT_LT(answer.status, 300) << method << " " << path << ": " << answer.body;
    return answer.body.empty() || answer.status >= 300 ? json() : answer.json();
  }
};

// The success status of each row, in table order.
const std::vector<int> kSuccessStatus = {
    200, 200, 200, 201, 200, 204, 200, 200, 200, 201, 200, 201, 200, 200, 204, 200,
    200, 201, 200, 201, 200, 201, 204, 200, 200, 201, 201, 200, 200, 200, 200, 200,
    200, 201, 200, 200, 200, 201, 200, 201, 201, 200, 201, 204, 200, 200,
};

TEST_F(RouteTableTest, EveryRowAnswersAValidCallWithItsDeclaredStatus) {
  // kSuccessStatus must stay the same length as the table, row for row. Asserting this first keeps
  // the final loop from indexing past its end.
  ASSERT_EQ(kSuccessStatus.size(), api::PROJECT_ROUTE_TABLE.size());

  // Application settings and the library.
  const json app_settings = call_json("GET", "/app-settings", "/app-settings");
  // Sends back the settings just read, so the PUT carries a body the server itself produced.
  call_json("PUT", "/app-settings", "/app-settings", app_settings);
  call_json("GET", "/themes", "/themes");
  const json palette = {{"name", "Walk palette"}, {"description", "Walk"}};
  // The POST answer's id feeds the PUT and DELETE that follow, so these three calls must stay in
  // this order.
  const std::string theme_id = call_json("POST", "/themes", "/themes", palette)["id"];
  call_json("PUT", "/themes/{theme_id}", "/themes/" + theme_id, palette);
  call_json("DELETE", "/themes/{theme_id}", "/themes/" + theme_id);

  call_json("GET", "/packet-templates", "/packet-templates");
  call_json("GET", "/template-library", "/template-library");
  call_json("GET", "/template-library/hidden", "/template-library/hidden");
  // base_template_id names a built-in template; the same draft is reused as the PUT body.
  const json template_draft = {{"name", "Walk template"}, {"base_template_id", "field_notes"}};
  const std::string template_id =
      call_json("POST", "/template-library", "/template-library", template_draft)["id"];
  call_json("PUT", "/template-library/{template_id}", "/template-library/" + template_id,
            template_draft);
  call_json("POST", "/template-library/{template_id}/duplicate",
            "/template-library/" + template_id + "/duplicate");
  call_json("POST", "/template-library/{template_id}/default",
            "/template-library/" + template_id + "/default");
  // The row is the {template_id} DELETE, but the call targets the built-in signal_atlas. The
  // restore call below depends on that deletion coming first.
  call_json("DELETE", "/template-library/{template_id}", "/template-library/signal_atlas");
  call_json("POST", "/template-library/{template_id}/restore",
            "/template-library/signal_atlas/restore");
  // Uses call rather than call_json because the answer is a PDF, not JSON; the content type is
  // checked instead.
  const HttpAnswer template_preview =
      call("POST", "/template-library/preview", "/template-library/preview",
           json{{"name", "Walk"}, {"base_template_id", "signal_atlas"}});
  EXPECT_EQ(template_preview.header("content-type"), "application/pdf");

  call_json("GET", "/brand-kits", "/brand-kits");
  const std::string kit_id =
      call_json("POST", "/brand-kits", "/brand-kits", json{{"name", "Walk kit"}})["id"];
  call_json("PUT", "/brand-kits/{brand_kit_id}", "/brand-kits/" + kit_id,
            json{{"name", "Walk kit 2"}});
  // Only this duplicate is deleted later, and the original is made the default. This leaves the
  // default kit in place when the DELETE row runs.
  const std::string kit_copy_id = call_json("POST", "/brand-kits/{brand_kit_id}/duplicate",
                                            "/brand-kits/" + kit_id + "/duplicate")["id"];
  call_json("POST", "/brand-kits/{brand_kit_id}/default", "/brand-kits/" + kit_id + "/default");
  // This upload names its kit in the body, whereas the project logo upload below takes the project
  // from the path.
  call_json("POST", "/brand-kits/logo", "/brand-kits/logo",
            json{{"brand_kit_id", kit_id},
                 {"filename", "logo.png"},
                 {"content_type", "image/png"},
                 {"data_base64", kPngBase64}});
  call_json("DELETE", "/brand-kits/{brand_kit_id}", "/brand-kits/" + kit_copy_id);

  // Projects: the steps of a complete project through its own helper, then every other row.
  const std::string id = make_complete_project(
      [this](const std::string& method, const std::string& path, const std::optional<json>& body) {
        // Maps a helper path onto a table pattern by replacing its first segment with
        // {project_id}. For example, "/abc/goals" finds the slash at 4 and becomes
        // "/{project_id}/goals", while "/abc" finds none and becomes "/{project_id}". Any path
        // longer than one character is treated this way, and "" or "/" stays as it is.
        std::string pattern = path;
        if (const auto slash = path.find('/', 1); path.size() > 1) {
          pattern = "/{project_id}" + (slash == std::string::npos ? "" : path.substr(slash));
        }
        return call(method, pattern, path, body);
      },
      json::array({"case_manager"}));
  // The empty pattern is the collection route, kPrefix itself.
  call_json("GET", "", "");
  call_json("GET", "/{project_id}", "/" + id);
  call_json("PUT", "/{project_id}/theme", "/" + id + "/theme", json::object());
  call_json(
      "POST", "/{project_id}/brand-kit/logo", "/" + id + "/brand-kit/logo",
      json{{"filename", "logo.png"}, {"content_type", "image/png"}, {"data_base64", kPngBase64}});
  call_json("PUT", "/{project_id}/export-settings", "/" + id + "/export-settings", json::object());
  call_json("PUT", "/{project_id}/observation-checklist", "/" + id + "/observation-checklist",
            json{{"items", {"Seating", "Breaks"}}});
  // Reads the project again after the updates above, so that its packet_builder value can be sent
  // back unchanged as packet_versions.
  const json detail = call_json("GET", "/{project_id}", "/" + id);
  call_json("PUT", "/{project_id}/packet-builder", "/" + id + "/packet-builder",
            json{{"packet_versions", detail["packet_builder"]}});

  // The export's id is needed for the download row below, so the PDF export must run first.
  const json exported = call_json("POST", "/{project_id}/exports/pdf", "/" + id + "/exports/pdf");
  const HttpAnswer preview =
      call("POST", "/{project_id}/exports/preview", "/" + id + "/exports/preview");
  EXPECT_EQ(preview.header("content-type"), "application/pdf");
  call_json("POST", "/{project_id}/exports/pdf/all", "/" + id + "/exports/pdf/all");
  const HttpAnswer download =
      call("GET", "/{project_id}/exports/{export_id}/download",
           "/" + id + "/exports/" + exported["id"].get<std::string>() + "/download");
  // "%PDF-" opens every PDF file, so this checks that the download bytes are a PDF.
  EXPECT_EQ(download.body.substr(0, 5), "%PDF-");

  const json backup = call_json("POST", "/{project_id}/backup", "/" + id + "/backup");
  // The backup file is read straight from the path the answer gives, so the backend must write it
  // where this process can read it. The text read here becomes the import body.
  std::ifstream backup_file(backup["absolute_path"].get<std::string>(), std::ios::binary);
  std::stringstream backup_text;
  backup_text << backup_file.rdbuf();
  const std::string imported_id =
      call_json("POST", "/import", "/import", json{{"data", backup_text.str()}})["id"];
  // Only the copy goes through archive, restore, archive and DELETE, leaving the original and the
  // imported project untouched. The copy is archived when it is deleted.
  const std::string copy_id =
      call_json("POST", "/{project_id}/duplicate", "/" + id + "/duplicate")["id"];
  call_json("POST", "", "", json{{"name", "Walk"}});
  call_json(
      "POST", "/bulk-action", "/bulk-action",
      json{{"action", "rename"}, {"project_ids", {imported_id}}, {"project_name", "Renamed"}});
  call_json("POST", "/{project_id}/archive", "/" + copy_id + "/archive");
  call_json("POST", "/{project_id}/restore", "/" + copy_id + "/restore");
  call_json("POST", "/{project_id}/archive", "/" + copy_id + "/archive");
  call_json("DELETE", "/{project_id}", "/" + copy_id);

  // Every table row must have been called during this walk and must have answered its listed
  // status. The messages count rows from 1.
  for (std::size_t row = 0; row < api::PROJECT_ROUTE_TABLE.size(); ++row) {
    const api::RouteRow& table_row = api::PROJECT_ROUTE_TABLE[row];
    const std::string key = std::string(table_row.method) + " " + std::string(table_row.path);
    const auto found = answered.find(key);
    ASSERT_NE(found, answered.end()) << "row " << row + 1 << " not called: " << key;
    EXPECT_EQ(found->second, kSuccessStatus[row]) << "row " << row + 1 << ": " << key;
  }
}

// OpenAPI keys operations by lower-case method under each path. Each row must appear as its method
// and its prefixed path, and the final size check leaves room for exactly one more operation, the
// health route's.
TEST_F(RouteTableTest, TheOpenApiDocumentListsEveryRowAndTheHealthRoute) {
  const json document = http_get(backend.port(), "/api/openapi.json").json();
  const json& paths = document["paths"];
  EXPECT_TRUE(paths.contains("/api/v1/health"));
  std::set<std::string> listed;
  for (const auto& [path, operations] : paths.items()) {
    for (const auto& [method, operation] : operations.items()) listed.insert(method + " " + path);
  }
  for (const api::RouteRow& row : api::PROJECT_ROUTE_TABLE) {
    std::string lower_method(row.method);
    for (char& c : lower_method) c = static_cast<char>(std::tolower(c));
    EXPECT_TRUE(listed.contains(lower_method + " " + kPrefix + std::string(row.path)))
        << row.method << " " << row.path;
  }
  // The one extra entry is the health route. Any other undeclared operation, or a second method on
  // the health path, breaks this count.
  EXPECT_EQ(listed.size(), api::PROJECT_ROUTE_TABLE.size() + 1);
}

TEST_F(RouteTableTest, TheOpenApiDocumentListsEachRowsRefusalsAndAnswerFormsWithEveryMember) {
  const json document = http_get(backend.port(), "/api/openapi.json").json();
  const json& schemas = document["components"]["schemas"];
  // The schema that every listed refusal other than 422 must answer with.
  const json sentence = {{"$ref", "#/components/schemas/DetailSentence"}};
  const auto schema_of = [](const json& response) {
    return response["content"]["application/json"]["schema"];
  };
  // This local set shadows the fixture's answered map and holds the schema names reached from
  // success answers.
  std::set<std::string> answered;  // the records that success answers refer to, transitively
  // Walks every member and element of a node, and follows each $ref into its schema by cutting off
  // the "#/components/schemas/" prefix. insert() reports a name as new only the first time, so
  // each schema is walked at most once and a schema that refers back to itself does not recurse
  // forever.
  std::function<void(const json&)> collect = [&](const json& node) {
    if (node.is_object()) {
      if (const auto ref = node.find("$ref"); ref != node.end()) {
        const std::string name =
            ref->get<std::string>().substr(std::string("#/components/schemas/").size());
        if (answered.insert(name).second) collect(schemas[name]);
      }
      for (const auto& [key, value] : node.items()) collect(value);
    } else if (node.is_array()) {
      for (const auto& value : node) collect(value);
    }
  };
  for (const api::RouteRow& row : api::PROJECT_ROUTE_TABLE) {
    std::string method(row.method);
    for (char& c : method) c = static_cast<char>(std::tolower(c));
    const json& responses = document["paths"][kPrefix + std::string(row.path)][method]["responses"];
    const std::string label = std::string(row.method) + " " + std::string(row.path);
    // Zero entries are skipped, and 422 is skipped here because it is checked separately below.
    for (const int status : row.failures) {
      if (status == 0 || status == 422) continue;
      EXPECT_EQ(schema_of(responses[std::to_string(status)]), sentence) << label << " " << status;
    }
    // A 422 answer uses a oneOf schema exactly when the row lists 422 among its own refusals. A
    // row with no 422 answer at all must not list it.
    const bool own_422 = std::ranges::find(row.failures, 422) != row.failures.end();
    if (responses.contains("422")) {
      EXPECT_EQ(schema_of(responses["422"]).contains("oneOf"), own_422) << label;
    } else {
      EXPECT_FALSE(own_422) << label;
    }
    // Every row also documents 413 with the sentence schema and 403 with the shared Forbidden
    // response, whatever its own refusals list holds.
    EXPECT_EQ(schema_of(responses["413"]), sentence) << label;
    EXPECT_EQ(responses["403"]["$ref"], "#/components/responses/Forbidden") << label;
    // Only 2xx answers are walked, so the record check below covers only records that some success
    // answer can reach.
    for (const auto& [status, response] : responses.items()) {
      if (status.starts_with("2")) collect(response);
    }
  }
  const json& download =
      document["paths"][kPrefix + std::string("/{project_id}/exports/{export_id}/download")]["get"]
              ["responses"]["200"]["content"];
  // The download route answers in either of two content types, PDF or ZIP.
  EXPECT_TRUE(download.contains("application/pdf") && download.contains("application/zip"));

  // Makes sure the walk actually reached the largest answer record before its members are checked.
  ASSERT_TRUE(answered.contains("ProjectDetail"));
  // Every property of every answer record must be required, so each answer always carries each of
  // its members.
  for (const auto& name : answered) {
    const json& schema = schemas[name];
    std::set<std::string> required(schema["required"].begin(), schema["required"].end());
    for (const auto& [member, property] : schema["properties"].items())
      EXPECT_TRUE(required.contains(member)) << name << "." << member;
  }
  // A record that is also a body keeps its defaults there.
  EXPECT_TRUE(
      schemas["AppSettings"]["properties"]["accommodations_teacher_note"].contains("default"));
  // The answer form of the settings is listed under its own schema name, separate from the
  // AppSettings body schema that keeps its defaults.
  EXPECT_TRUE(answered.contains("AppSettings-Output"));
}

}  // namespace
}  // namespace vellora::testing
