// The settings, palette and template routes over HTTP against the real program.
#include <gtest/gtest.h>

#include <regex>

#include <nlohmann/json.hpp>

#include "support/backend_process.h"
#include "support/http_client.h"

namespace vellora::testing {
namespace {

using nlohmann::json;

// Every path passed to call is relative to this prefix.
constexpr const char* kPrefix = "/api/v1/projects";

// Each test gets its own fixture, and so its own backend process.
class LibraryRoutesTest : public ::testing::Test {
 protected:
  BackendProcess backend;

  HttpAnswer call(const std::string& method, const std::string& path,
                  const std::optional<json>& body = std::nullopt) {
    return http_call(backend.port(), method, kPrefix + path, body);
  }
  // Where saved settings land; whether it exists tells if a save reached disk.
  std::filesystem::path settings_file() const {
    return backend.app_data_dir() / "settings" / "app-settings.json";
  }
};

// The id of each item, in list order.
std::vector<std::string> ids_of(const json& list) {
  std::vector<std::string> ids;
  for (const auto& item : list) ids.push_back(item["id"]);
  return ids;
}

// Each refusal must answer its status and a body holding exactly one detail sentence, nothing
// more.
TEST_F(LibraryRoutesTest, RefusalsAnswerTheirStatusAndSentence) {
  struct Case {
    std::string method;
    std::string path;
    std::optional<json> body;
    int status;
    std::string detail;
  };
  // The unknown ids have the shape of generated ones, a prefix and 12 hexadecimal digits, yet name
  // nothing stored, so they are answered 404.
  const std::vector<Case> cases = {
      {"DELETE", "/themes/minimal", std::nullopt, 409, "The Minimal palette cannot be deleted."},
      {"PUT", "/themes/palette_000000000000", json::object(), 404, "Palette not found."},
      {"DELETE", "/themes/palette_000000000000", std::nullopt, 404, "Palette not found."},
      {"POST", "/template-library", json{{"base_template_id", "nope"}}, 422,
       "Unknown base packet template."},
      {"POST", "/template-library", json{{"theme_id", "nope"}}, 422, "Unknown packet theme."},
      {"PUT", "/template-library/custom_000000000000", json::object(), 404, "Template not found."},
      {"POST", "/template-library/custom_000000000000/duplicate", std::nullopt, 404,
       "Template not found."},
      {"POST", "/template-library/custom_000000000000/default", std::nullopt, 404,
       "Template not found."},
      {"POST", "/template-library/custom_000000000000/restore", std::nullopt, 404,
       "Template not found."},
      {"DELETE", "/template-library/custom_000000000000", std::nullopt, 404, "Template not found."},
  };
  for (const auto& c : cases) {
    const auto answer = call(c.method, c.path, c.body);
    // Method and path name the failing row.
    EXPECT_EQ(answer.status, c.status) << c.method << " " << c.path;
    EXPECT_EQ(answer.json(), (json{{"detail", c.detail}})) << c.method << " " << c.path;
  }
}

TEST_F(LibraryRoutesTest, SettingsAreReadAndSavedWhole) {
  // Defaults are answered before any settings file exists.
  const auto defaults = call("GET", "/app-settings");
  ASSERT_EQ(defaults.status, 200);
  EXPECT_EQ(defaults.json()["terminology_preference"], nullptr);
  EXPECT_FALSE(std::filesystem::exists(settings_file()));

  auto body = defaults.json();
  body["terminology_preference"] = "ess";
  body["undeclared"] = 1;
  // A field the schema does not declare refuses the whole body with 422, with the error located at
  // body.undeclared, and nothing is written.
  const auto refused = call("PUT", "/app-settings", body);
  EXPECT_EQ(refused.status, 422);
  ASSERT_EQ(refused.json()["detail"].size(), 1u);
  EXPECT_EQ(refused.json()["detail"][0]["loc"], json({"body", "undeclared"}));
  EXPECT_FALSE(std::filesystem::exists(settings_file()));

  body.erase("undeclared");
  // The saved answer shows the name trimmed to Coach Packet and the empty audience filled as
  // coach_packet.
  body["packet_versions"] = {{{"id", nullptr}, {"name", " Coach Packet "}, {"audience", ""}}};
  const auto saved = call("PUT", "/app-settings", body);
  ASSERT_EQ(saved.status, 200) << saved.body;
  EXPECT_EQ(saved.json()["terminology_preference"], "ess");
  EXPECT_EQ(saved.json()["packet_versions"],
            json::parse(R"([{"id": null, "name": "Coach Packet", "audience": "coach_packet"}])"));
  // A later read and the file on disk must both equal the saved answer.
  EXPECT_EQ(call("GET", "/app-settings").json(), saved.json());
  EXPECT_EQ(json::parse(read_file(settings_file())), saved.json());

  // A hidden built-in template stays the application's default.
  EXPECT_EQ(call("DELETE", "/template-library/signal_atlas").status, 204);
  body["default_packet_template_id"] = "signal_atlas";
  EXPECT_EQ(call("PUT", "/app-settings", body).json()["default_packet_template_id"],
            "signal_atlas");
}

TEST_F(LibraryRoutesTest, PalettesAreCreatedChangedAndDeleted) {
  // The name is trimmed, the id gets the palette prefix and 12 hexadecimal digits, and the new
  // palette is listed last.
  const auto created = call("POST", "/themes", json{{"name", " Mine "}});
  ASSERT_EQ(created.status, 201) << created.body;
  const auto palette = created.json();
  EXPECT_TRUE(
      std::regex_match(palette["id"].get<std::string>(), std::regex("palette_[0-9a-f]{12}")));
  EXPECT_EQ(palette["name"], "Mine");
  EXPECT_EQ(palette["is_builtin"], false);
  EXPECT_EQ(palette["default_customization"]["primary_color"], "#0f2d55");
  EXPECT_EQ(ids_of(call("GET", "/themes").json()).back(), palette["id"]);

  const std::string path = "/themes/" + palette["id"].get<std::string>();
  const auto changed = call("PUT", path, json{{"name", "Renamed"}});
  EXPECT_EQ(changed.status, 200);
  EXPECT_EQ(changed.json()["name"], "Renamed");

  const auto removed = call("DELETE", path);
  EXPECT_EQ(removed.status, 204);
  EXPECT_TRUE(removed.body.empty());
  // Only one palette was added, so 10 is the list as it was before it.
  EXPECT_EQ(call("GET", "/themes").json().size(), 10u);

  // A 161-character name is refused, with the error located at body.name.
  const auto too_long = call("POST", "/themes", json{{"name", std::string(161, 'x')}});
  EXPECT_EQ(too_long.status, 422);
  EXPECT_EQ(too_long.json()["detail"][0]["loc"], json({"body", "name"}));
}

TEST_F(LibraryRoutesTest, TemplatesAreHiddenRestoredDuplicatedAndMadeDefault) {
  // Nine templates before any is hidden.
  EXPECT_EQ(call("GET", "/packet-templates").json().size(), 9u);
  const auto hidden = call("DELETE", "/template-library/modern_professional");
  EXPECT_EQ(hidden.status, 204);
  EXPECT_TRUE(hidden.body.empty());
  // Hiding an already hidden template answers 204 again, and it is still listed once among the
  // hidden.
  EXPECT_EQ(call("DELETE", "/template-library/modern_professional").status, 204);
  EXPECT_EQ(ids_of(call("GET", "/template-library/hidden").json()),
            std::vector<std::string>{"modern_professional"});
  const auto list = call("GET", "/template-library").json();
  // 8 is the nine less the hidden one; district_branding leads as the default, and the hidden
  // template cannot be made default.
  EXPECT_EQ(list.size(), 8u);
  EXPECT_EQ(list[0]["id"], "district_branding");
  EXPECT_EQ(list[0]["is_default"], true);
  EXPECT_EQ(call("POST", "/template-library/modern_professional/default").status, 404);

  const auto copy = call("POST", "/template-library/field_notes/duplicate");
  ASSERT_EQ(copy.status, 201);
  // The copy takes the source name plus Copy, and an id with the custom prefix.
  EXPECT_EQ(copy.json()["name"], "Field Notes Copy");
  const std::string copy_id = copy.json()["id"];
  EXPECT_TRUE(std::regex_match(copy_id, std::regex("custom_[0-9a-f]{12}")));

  const auto made_default = call("POST", "/template-library/" + copy_id + "/default");
  ASSERT_EQ(made_default.status, 200);
  // Only the copy is marked default in the answered list.
  for (const auto& item : made_default.json()) EXPECT_EQ(item["is_default"], item["id"] == copy_id);

  const auto restored = call("POST", "/template-library/modern_professional/restore");
  ASSERT_EQ(restored.status, 200);
  // 10 counts the 8 visible, the copy and the restored template, which comes back first.
  EXPECT_EQ(restored.json().size(), 10u);
  EXPECT_EQ(restored.json()[0]["id"], "modern_professional");

  const auto created = call("POST", "/template-library", json{{"name", "Mine"}});
  EXPECT_EQ(created.status, 201);
  // A built-in is edited in place: it stays built-in and leads the list under its new name.
  const auto edited = call("PUT", "/template-library/modern_professional",
                           json{{"name", "Edited"}, {"theme_id", "minimal"}});
  EXPECT_EQ(edited.status, 200);
  EXPECT_EQ(edited.json()["is_builtin"], true);
  EXPECT_EQ(call("GET", "/template-library").json()[0]["name"], "Edited");
}

TEST_F(LibraryRoutesTest, OpenApiDescribesTheLibraryRoutes) {
  const auto document = http_get(backend.port(), "/api/openapi.json").json();
  const auto& paths = document["paths"];
  const std::string base = kPrefix;
  // ref builds a schema reference; body_of and answer_of walk an operation to its JSON request or
  // response schema.
  const auto ref = [](const std::string& name) {
    return json{{"$ref", "#/components/schemas/" + name}};
  };
  const auto body_of = [&](const json& operation) {
    return operation["requestBody"]["content"]["application/json"]["schema"];
  };
  const auto answer_of = [&](const json& operation, const std::string& status) {
    return operation["responses"][status]["content"]["application/json"]["schema"];
  };
  EXPECT_EQ(body_of(paths[base + "/app-settings"]["put"]), ref("AppSettings"));
  EXPECT_EQ(answer_of(paths[base + "/themes"]["post"], "201"), ref("ThemeOption"));
  EXPECT_EQ(body_of(paths[base + "/themes/{theme_id}"]["put"]), ref("ThemePaletteDraft"));
  EXPECT_EQ(answer_of(paths[base + "/template-library"]["get"], "200"),
            (json{{"type", "array"}, {"items", ref("PacketTemplateLibraryItem")}}));
  EXPECT_EQ(body_of(paths[base + "/template-library/{template_id}"]["put"]),
            ref("PacketTemplateLibraryDraft"));
  // The delete route lists a 204 answer, matching the empty bodies seen above.
  EXPECT_TRUE(
      paths[base + "/template-library/{template_id}"]["delete"]["responses"].contains("204"));
}

}  // namespace
}  // namespace vellora::testing
