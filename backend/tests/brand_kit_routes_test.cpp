// The brand-kit routes through HTTP against the real program.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/backend_process.h"
#include "support/http_client.h"

namespace vellora::testing {
namespace {

using nlohmann::json;

// Every route in this file is built on this prefix.
const std::string kKits = "/api/v1/projects/brand-kits";
// The eight bytes of a PNG signature.
const std::string kPngBase64 = "iVBORw0KGgo=";
// Base64 text of exactly 1,500,000 bytes, the largest logo accepted.
constexpr std::size_t kLargestLogoBase64 = 2'000'000;

// Builds the one-key error body the routes answer with.
json detail(const std::string& sentence) {
  return json{{"detail", sentence}};
}

// gtest builds a new fixture for each test, so each test gets its own backend process and an empty
// kit list.
class BrandKitRoutesTest : public ::testing::Test {
 protected:
  HttpAnswer send(const std::string& method, const std::string& target, const json& body) {
    return http_send_json(backend.port(), method, target, body);
  }
  // Sends a POST with no body, as the duplicate and default routes take none.
  HttpAnswer post(const std::string& target) {
    return http_request(backend.port(), {.method = "POST", .target = target});
  }
  // A valid logo upload for the given kit; the tests change one field at a time on top of it.
  json logo_upload(const std::string& kit_id) {
    return {{"brand_kit_id", kit_id},
            {"filename", "logo.png"},
            {"content_type", "image/png"},
            {"data_base64", kPngBase64}};
  }

  BackendProcess backend;
};

TEST_F(BrandKitRoutesTest, KitsAreCreatedEditedAndAnsweredWithEveryField) {
  EXPECT_EQ(http_get(backend.port(), kKits).json(), json::array());

  // An empty object is enough to create a kit; every field takes its default value.
  auto created = send("POST", kKits, json::object());
  ASSERT_EQ(created.status, 201) << created.body;
  json kit = created.json();
  const std::string id = kit["id"];
  EXPECT_EQ(kit, (json{{"id", id},
                       {"name", "Brand Kit"},
                       {"district_name", ""},
                       {"school_name", ""},
                       {"district_logo_label", ""},
                       {"school_logo_label", ""},
                       {"logo_relative_path", ""},
                       {"logo_filename", ""},
                       {"watermark_logo_relative_path", ""},
                       {"watermark_logo_filename", ""},
                       {"watermark_enabled", false},
                       {"default_fonts", ""},
                       {"heading_font", "Poppins"},
                       {"body_font", "Open Sans"},
                       {"primary_color", "#0f2d55"},
                       {"secondary_color", "#27b8b2"},
                       {"accent_color", "#ef7900"},
                       {"preferred_cover_style", "modern_professional"},
                       {"footer_text", ""},
                       {"default_filename_template", ""},
                       {"is_default", false}}));
  EXPECT_TRUE(created.body.starts_with(R"({"id":")")) << "fields in declared order";

  auto edited =
      send("PUT", kKits + "/" + id, {{"name", "District"}, {"footer_text", "Confidential"}});
  ASSERT_EQ(edited.status, 200) << edited.body;
  EXPECT_EQ(edited.json()["name"], "District");
  EXPECT_EQ(http_get(backend.port(), kKits).json(), json::array({edited.json()}));

  // The all-zero ID names no kit, so the edit answers the not-found detail.
  EXPECT_EQ(send("PUT", kKits + "/brand_000000000000", json::object()).json(),
            detail("Brand Kit not found."));
  // An undeclared key is refused with 422, and so is a 161-character name.
  EXPECT_EQ(send("POST", kKits, {{"colour", "red"}}).status, 422);
  EXPECT_EQ(send("POST", kKits, {{"name", std::string(161, 'n')}}).status, 422);
}

TEST_F(BrandKitRoutesTest, DuplicateDefaultAndDelete) {
  const std::string id = send("POST", kKits, {{"name", "North"}}).json()["id"];

  // The copy's name is the original's name followed by " Copy".
  auto copy = post(kKits + "/" + id + "/duplicate");
  ASSERT_EQ(copy.status, 201) << copy.body;
  EXPECT_EQ(copy.json()["name"], "North Copy");
  const std::string copy_id = copy.json()["id"];

  // Setting a default answers the whole list, with the copy second; only it is marked as default.
  auto listed = post(kKits + "/" + copy_id + "/default");
  ASSERT_EQ(listed.status, 200) << listed.body;
  ASSERT_EQ(listed.json().size(), 2u);
  EXPECT_EQ(listed.json()[1]["is_default"], true);
  EXPECT_EQ(listed.json()[0]["is_default"], false);

  for (const auto& target : {kKits + "/nothing/duplicate", kKits + "/nothing/default"}) {
    auto missing = post(target);
    EXPECT_EQ(missing.status, 404) << target;
    EXPECT_EQ(missing.json(), detail("Brand Kit not found.")) << target;
  }

  auto deleted =
      http_request(backend.port(), {.method = "DELETE", .target = kKits + "/" + copy_id});
  EXPECT_EQ(deleted.status, 204);
  EXPECT_EQ(deleted.body, "");
  // A second DELETE of the same ID answers 404 with the detail.
  auto again = http_request(backend.port(), {.method = "DELETE", .target = kKits + "/" + copy_id});
  EXPECT_EQ(again.status, 404);
  EXPECT_EQ(again.json(), detail("Brand Kit not found."));
  auto remaining = http_get(backend.port(), kKits).json();
  ASSERT_EQ(remaining.size(), 1u);
  EXPECT_EQ(remaining[0]["is_default"], false) << "deleting the default leaves none";
}

TEST_F(BrandKitRoutesTest, LogoUploadTakesTheFixedPathWhileKitRoutesTakeTheRest) {
  const std::string id = send("POST", kKits, json::object()).json()["id"];

  // The upload is stored under the kit's own folder with a fixed file name, while the original
  // file name is kept in a separate field.
  auto uploaded = send("POST", kKits + "/logo", logo_upload(id));
  ASSERT_EQ(uploaded.status, 201) << uploaded.body;
  EXPECT_EQ(uploaded.json()["logo_relative_path"], "brand-kits/" + id + "/cover-logo.png");
  EXPECT_EQ(uploaded.json()["logo_filename"], "logo.png");
  EXPECT_TRUE(
      std::filesystem::exists(backend.app_data_dir() / "brand-kits" / id / "cover-logo.png"));

  // PUT on the same path is the kit route, for a kit named "logo".
  EXPECT_EQ(send("PUT", kKits + "/logo", json::object()).json(), detail("Brand Kit not found."));

  struct Case {
    json change;
    int status;
    std::string detail;  // empty for a validation list
  };
  // Each case changes one field: a GIF type, base64 with a newline, empty data, 2,000,004 base64
  // characters (1,500,003 bytes, just over the limit), an unknown kit (404), an unknown logo kind
  // and an undeclared key. The last two answer a validation list instead of a sentence.
  const std::vector<Case> cases = {
      {{{"content_type", "image/gif"}}, 422, "Logo must be a PNG, JPG, or SVG file."},
      {{{"data_base64", "iVBORw0K\nGgo="}}, 422, "Logo data is not valid base64."},
      {{{"data_base64", ""}}, 422, "Logo file is empty."},
      {{{"data_base64", std::string(kLargestLogoBase64 + 4, 'A')}},
       422,
       "Logo file must be 1.5 MB or smaller."},
      {{{"brand_kit_id", "brand_000000000000"}}, 404, "Brand Kit not found."},
      {{{"logo_kind", "background"}}, 422, ""},
      {{{"extra", 1}}, 422, ""},
  };
  for (const auto& c : cases) {
    json body = logo_upload(id);
    // update() overwrites or adds only the case's keys, so every other field stays valid.
    body.update(c.change);
    auto answer = send("POST", kKits + "/logo", body);
    EXPECT_EQ(answer.status, c.status) << c.change;
    if (!c.detail.empty())
      EXPECT_EQ(answer.json(), detail(c.detail)) << c.change;
    else
      EXPECT_TRUE(answer.json()["detail"].is_array()) << answer.body;
  }
  json largest = logo_upload(id);
  // Exactly 2,000,000 'A' characters decode to 1,500,000 zero bytes, the largest size accepted.
  // Sending them as a watermark also turns the watermark on.
  largest.update(
      {{"data_base64", std::string(kLargestLogoBase64, 'A')}, {"logo_kind", "watermark"}});
  auto watermark = send("POST", kKits + "/logo", largest);
  // Only the start of the body is printed on failure.
  ASSERT_EQ(watermark.status, 201) << watermark.body.substr(0, 200);
  EXPECT_EQ(watermark.json()["watermark_enabled"], true);
  EXPECT_EQ(
      std::filesystem::file_size(backend.app_data_dir() / "brand-kits" / id / "watermark-logo.png"),
      1'500'000u);

  json without_kit = logo_upload(id);
  // Without brand_kit_id the validation list points at that body field.
  without_kit.erase("brand_kit_id");
  EXPECT_EQ(send("POST", kKits + "/logo", without_kit).json()["detail"][0]["loc"],
            json::array({"body", "brand_kit_id"}));
}

TEST_F(BrandKitRoutesTest, OpenApiDocumentsTheRoutesWithTheirRecords) {
  const json paths = http_get(backend.port(), "/api/openapi.json").json()["paths"];
  const std::string prefix = "/api/v1/projects/brand-kits";
  const json kit_ref = {{"$ref", "#/components/schemas/BrandKitLibraryItem"}};
  // Finds the JSON schema of one response in the documented paths.
  auto answer_schema = [&](const std::string& path, const std::string& method,
                           const std::string& status) {
    return paths[path][method]["responses"][status]["content"]["application/json"]["schema"];
  };
  // The list route answers an array of kit records; create and logo upload each answer a single
  // kit record.
  EXPECT_EQ(answer_schema(prefix, "get", "200"), (json{{"type", "array"}, {"items", kit_ref}}));
  EXPECT_EQ(answer_schema(prefix, "post", "201"), kit_ref);
  EXPECT_EQ(answer_schema(prefix + "/logo", "post", "201"), kit_ref);
  EXPECT_EQ(paths[prefix + "/logo"]["post"]["requestBody"]["content"]["application/json"]["schema"],
            (json{{"$ref", "#/components/schemas/BrandKitLogoUpload"}}));
  EXPECT_TRUE(paths[prefix + "/{brand_kit_id}"]["delete"]["responses"].contains("204"));
  EXPECT_TRUE(paths[prefix + "/{brand_kit_id}/default"].contains("post"));
  EXPECT_TRUE(paths[prefix + "/{brand_kit_id}/duplicate"].contains("post"));
}

}  // namespace
}  // namespace vellora::testing
