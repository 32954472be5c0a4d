// Symbolic links planted in the data folder, against the real program: at each folder level a
// write or a library read that would go through one is refused with a 500 and its sentence,
// nothing outside the data folder is read or written, and the same request works once the link
// is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "export_test_support.h"
#include "support/backend_process.h"
#include "support/http_client.h"
#include "support/temp_dir.h"

namespace vellora::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kPrefix = "/api/v1/projects";
constexpr const char* kOutsideSecret = R"({"brand_kits": [{"id": "outside", "name": "Secret"}]})";

constexpr const char* kRendererPrefix = "vellora-renderer-";

// Every file below `folder` with its content.
std::vector<std::pair<std::string, std::string>> contents_of(const fs::path& folder) {
  std::vector<std::pair<std::string, std::string>> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      found.emplace_back(entry.path().lexically_relative(folder).string(), read_file(entry.path()));
  std::ranges::sort(found);
  return found;
}

// Every entry below `folder`: a file with its content, a folder with its modification time, which
// a file made and removed again in it changes too.
std::vector<std::pair<std::string, std::string>> state_of(const fs::path& folder) {
  std::vector<std::pair<std::string, std::string>> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().lexically_relative(folder).string();
    found.emplace_back(name,
                       entry.is_directory()
                           ? std::to_string(fs::last_write_time(entry).time_since_epoch().count())
                           : read_file(entry.path()));
  }
  found.emplace_back(".", std::to_string(fs::last_write_time(folder).time_since_epoch().count()));
  std::ranges::sort(found);
  return found;
}

// The folder of the running browser below the temporary folder.
fs::path renderer_folder(const fs::path& temp) {
  for (const auto& entry : fs::directory_iterator(temp))
    if (entry.path().filename().string().starts_with(kRendererPrefix)) return entry.path();
  return {};
}

class PlantedLinksTest : public ::testing::Test {
 protected:
  HttpAnswer call(const std::string& method, const std::string& path,
                  const std::optional<json>& body = std::nullopt) {
    return http_call(backend.port(), method, kPrefix + path, body);
  }

  BackendProcess backend;
  TempDir outside;
};

TEST_F(PlantedLinksTest, WritesAndLibraryReadsRefuseALinkAtEachLevel) {
  const fs::path data = backend.app_data_dir();
  const std::string project = make_complete_project(
      [this](const std::string& method, const std::string& path, const std::optional<json>& body) {
        return call(method, path, body);
      });
  const json kit = call("POST", "/brand-kits", json{{"name", "Kit"}}).json();
  const std::string kit_id = kit["id"];
  const json logo = {{"brand_kit_id", kit_id},
                     {"filename", "logo.png"},
                     {"content_type", "image/png"},
                     {"data_base64", "iVBORw0KGgo="}};
  json project_logo = logo;
  project_logo.erase("brand_kit_id");
  // The outside folder holds a library file of its own, which no answer may show.
  write_file(outside / "brand-kits.json", kOutsideSecret);

  struct Case {
    std::string planted;  // below the data folder: a link to the outside folder, or to its file
    bool to_file;
    std::string method, path;
    std::optional<json> body;
  };
  const std::vector<Case> cases = {
      {"backups", false, "POST", "/" + project + "/backup", std::nullopt},
      {"backups/" + project, false, "POST", "/" + project + "/backup", std::nullopt},
      {"cache", false, "POST", "/" + project + "/exports/pdf", std::nullopt},
      {"cache/generated-exports", false, "POST", "/" + project + "/exports/pdf", std::nullopt},
      {"cache/generated-exports/" + project, false, "POST", "/" + project + "/exports/pdf",
       std::nullopt},
      {"settings", false, "GET", "/brand-kits", std::nullopt},
      {"settings/brand-kits.json", true, "GET", "/brand-kits", std::nullopt},
      {"settings/themes.json", true, "POST", "/themes", json{{"name", "Mine"}}},
      {"templates", false, "GET", "/packet-templates", std::nullopt},
      {"brand-kits", false, "POST", "/brand-kits/logo", logo},
      {"brand-kits/" + kit_id, false, "POST", "/brand-kits/logo", logo},
      {"brand-kits/projects/" + project, false, "POST", "/" + project + "/brand-kit/logo",
       project_logo},
  };
  const auto outside_before = contents_of(outside.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.planted);
    const fs::path planted = data / c.planted;
    // The real folder or file is set aside while the link stands in its place.
    const fs::path aside = data / (c.planted + ".aside");
    fs::create_directories(planted.parent_path());
    const bool existed = fs::exists(fs::symlink_status(planted));
    if (existed) fs::rename(planted, aside);
    if (c.to_file)
      fs::create_symlink(outside / "brand-kits.json", planted);
    else
      fs::create_directory_symlink(outside.path(), planted);

    const HttpAnswer refused = call(c.method, c.path, c.body);
    EXPECT_EQ(refused.status, 500) << refused.body;
    const std::string detail = refused.json().value("detail", "");
    EXPECT_TRUE(
        detail.starts_with("A symbolic link or another file stands where the program "
                           "keeps its own folders and files"))
        << detail;
    EXPECT_EQ(refused.body.find("Secret"), std::string::npos);
    EXPECT_EQ(contents_of(outside.path()), outside_before);

    fs::remove(planted);
    if (existed) fs::rename(aside, planted);
    const HttpAnswer again = call(c.method, c.path, c.body);
    EXPECT_LT(again.status, 300) << again.body;
  }
  // The download reads below the exports folder without a link too: a linked file is not there.
  const json exported = call("POST", "/" + project + "/exports/pdf").json();
  const fs::path file = exported["absolute_path"].get<std::string>();
  fs::remove(file);
  fs::create_symlink(outside / "brand-kits.json", file);
  const HttpAnswer download =
      call("GET", "/" + project + "/exports/" + exported["id"].get<std::string>() + "/download");
  EXPECT_EQ(download.status, 404);
  EXPECT_EQ(download.body.find("Secret"), std::string::npos);
  EXPECT_EQ(http_get(backend.port(), "/api/v1/health").status, 200);
}

// A link planted on the renderer's way while its browser runs: at the temporary folder, at the
// browser's own folder or at its page folder, each leading to a decoy laid out like the real
// folder. The export works inside the data folder, and the decoy is neither written nor removed,
// by the export or by the browser's end.
TEST(PlantedRendererLinks, NeitherWriteNorRemoveOutside) {
  enum class Planted { kTemp, kRendererFolder, kPages };
  for (const Planted planted : {Planted::kTemp, Planted::kRendererFolder, Planted::kPages}) {
    SCOPED_TRACE(static_cast<int>(planted));
    BackendProcess backend;
    TempDir outside;
    const RouteCall call = [&](const std::string& method, const std::string& path,
                               const std::optional<json>& body) {
      return http_call(backend.port(), method, kPrefix + path, body);
    };
    const std::string project = make_complete_project(call);
    ASSERT_EQ(call("POST", "/" + project + "/exports/pdf", std::nullopt).status, 201);

    const fs::path temp = backend.app_data_dir() / "temp";
    const fs::path renderer = renderer_folder(temp);
    ASSERT_FALSE(renderer.empty());
    const fs::path link = planted == Planted::kTemp             ? temp
                          : planted == Planted::kRendererFolder ? renderer
                                                                : renderer / "pages";
    // The decoy holds what the real folder holds below the link, each level with a file.
    const fs::path decoy = outside / "decoy";
    fs::path level = decoy;
    for (const fs::path& part : (renderer / "pages").lexically_relative(link)) {
      if (part != ".") level /= part;
      fs::create_directories(level);
      write_file(level / "keep.txt", "not the program's");
    }
    const auto decoy_before = state_of(outside.path());
    fs::rename(link, link.string() + ".aside");
    fs::create_directory_symlink(decoy, link);

    // The browser reads the page through the renderer's own descriptor, so the link is no
    // obstacle: the export is made as before, inside the data folder.
    const HttpAnswer answer = call("POST", "/" + project + "/exports/pdf", std::nullopt);
    EXPECT_EQ(answer.status, 201) << answer.body;
    EXPECT_EQ(state_of(outside.path()), decoy_before);
    EXPECT_EQ(backend.stop_with(SIGTERM), 0);
    EXPECT_EQ(state_of(outside.path()), decoy_before);
    // What the renderer wrote has gone all the same, from wherever its folder now stands.
    const fs::path real_temp =
        planted == Planted::kTemp ? fs::path(temp.string() + ".aside") : temp;
    for (const auto& entry : fs::recursive_directory_iterator(real_temp))
      EXPECT_FALSE(entry.is_regular_file()) << entry.path();
  }
}

}  // namespace
}  // namespace vellora::testing
