// Library files as a hand edit, a sync tool or a damaged disk leave them, read by the real
// program: each reads as an empty document (the built-in defaults) and the next change replaces
// it, or, when it cannot be read at all, fails its request; the service lives on either way.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/backend_process.h"
#include "support/http_client.h"

namespace vellora::testing {
namespace {

using nlohmann::json;
using namespace std::string_literals;

constexpr const char* kPrefix = "/api/v1/projects";

// One library file, the route that reads it, a change that rewrites it, and what its read
// answers when the file is empty.
struct LibraryFile {
  std::string folder;
  std::string name;
  std::string read_path;
  std::string write_method;
  std::string write_path;
  json write_body;
  std::size_t empty_items;  // items in the list answered for an empty file (0: not a list)
};

const std::vector<LibraryFile>& library_files() {
  static const std::vector<LibraryFile> files = {
      {"settings", "brand-kits.json", "/brand-kits", "POST", "/brand-kits", {{"name", "Kit"}}, 0},
      {"settings", "themes.json", "/themes", "POST", "/themes", {{"name", "Mine"}}, 10},
      {"templates", "templates.json", "/packet-templates", "DELETE",
       "/template-library/modern_professional", nullptr, 9},
      {"settings", "app-settings.json", "/app-settings", "PUT", "/app-settings", nullptr, 0},
  };
  return files;
}

std::string repeat(const std::string& text, std::size_t times) {
  std::string out;
  out.reserve(text.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += text;
  return out;
}

// A valid document of each file's own kind, so that what reads as damaged is its tail alone.
std::string valid_document(const LibraryFile& file) {
  if (file.name == "themes.json") return R"({"themes": []})";
  if (file.name == "templates.json") return R"({"templates": []})";
  if (file.name == "brand-kits.json") return R"({"brand_kits": [], "default_id": null})";
  return R"({"terminology_preference": "ess"})";
}

TEST(HostileLibraryFiles, DamagedFilesReadAsEmptyAndAreReplacedByTheNextChange) {
  BackendProcess backend;
  const auto port = backend.port();
  const std::size_t deep = 100'000;
  struct Damage {
    std::string what;
    std::function<std::string(const LibraryFile&)> content;
  };
  const std::vector<Damage> damages = {
      {"nested deeper than any body may",
       [&](const LibraryFile&) {
         return R"({"themes": )" + repeat("[", deep) + repeat("]", deep) + "}";
       }},
      {"objects nested deeper than any body may",
       [&](const LibraryFile&) { return repeat(R"({"a":)", deep) + "1" + repeat("}", deep); }},
      {"NUL and garbage after the value",
       [](const LibraryFile& file) { return valid_document(file) + "\0GARBAGE"s; }},
      {"garbage after the value",
       [](const LibraryFile& file) { return valid_document(file) + " GARBAGE"; }},
      {"larger than any body may be",
       [](const LibraryFile& file) {
         std::string text = valid_document(file);
         text.insert(text.size() - 1, std::string(33 * 1024 * 1024, ' '));
         return text;
       }},
  };
  for (const LibraryFile& file : library_files()) {
    const auto path = backend.app_data_dir() / file.folder / file.name;
    const json empty = http_get(port, kPrefix + file.read_path).json();
    for (const Damage& damage : damages) {
      const std::string label = file.name + ": " + damage.what;
      write_file(path, damage.content(file));
      const HttpAnswer read = http_get(port, kPrefix + file.read_path);
      ASSERT_EQ(read.status, 200) << label << ": " << read.body.substr(0, 200);
      EXPECT_EQ(read.json(), empty) << label;
      if (file.empty_items > 0) {
        EXPECT_EQ(read.json().size(), file.empty_items) << label;
      }

      // The change reads the file afresh, as empty, and writes a sound one in its place.
      json body = file.write_body.is_null() && file.write_method == "PUT" ? empty : file.write_body;
      const HttpAnswer written = http_call(port, file.write_method, kPrefix + file.write_path,
                                           body.is_null() ? std::nullopt : std::optional(body));
      EXPECT_LT(written.status, 300) << label << ": " << written.body.substr(0, 200);
      EXPECT_TRUE(json::accept(read_file(path))) << label;
    }
  }
  EXPECT_EQ(http_get(port, "/api/v1/health").status, 200);
}

TEST(HostileLibraryFiles, AFileThatCannotBeReadFailsItsRequests) {
  BackendProcess backend;
  const auto port = backend.port();
  for (const LibraryFile& file : library_files()) {
    const auto path = backend.app_data_dir() / file.folder / file.name;
    std::filesystem::remove(path);
    std::filesystem::create_directories(path);  // a folder in the file's place
    const HttpAnswer read = http_get(port, kPrefix + file.read_path);
    EXPECT_EQ(read.status, 500) << file.name << ": " << read.body;
    std::filesystem::remove(path);
    EXPECT_EQ(http_get(port, kPrefix + file.read_path).status, 200) << file.name;
  }
}

}  // namespace
}  // namespace vellora::testing
