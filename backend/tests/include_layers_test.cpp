// The backend's include graph keeps its layers: a file includes headers of its own layer and of
// lower ones only. Every layer's headers are found through one include root, so the compiler
// alone would accept an include from a higher layer; this test does not.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Layer {
  std::string_view name;
  int level;
};

// The layers from the lowest up; two layers of one level include neither of each other. The
// common library is below them all and includes none of them.
constexpr std::array<Layer, 10> LAYERS{{
    {"common", 0},
    {"text", 0},
    {"settings", 1},
    {"schemas", 1},
    {"database", 2},
    {"service_rules", 3},
    {"generators", 4},
    {"services", 5},
    {"api", 6},
    {"program", 7},
}};

// The top-level files of backend/ that form the settings layer; every other one is the program.
constexpr std::array<std::string_view, 2> SETTINGS_FILES{"settings", "native_runtime"};

std::optional<Layer> layer_named(std::string_view name) {
  for (const Layer& layer : LAYERS) {
    if (layer.name == name) return layer;
  }
  return std::nullopt;
}

// The layer of a path as an include names it, relative to the include root ("schemas/record.h",
// "settings.h", "common/logging.h"); nothing for a path outside the layers.
std::optional<Layer> layer_of(const fs::path& path) {
  const auto first = path.begin();
  if (first == path.end()) return std::nullopt;
  if (std::next(first) == path.end()) {
    const std::string stem = path.stem().string();
    const bool settings = std::ranges::find(SETTINGS_FILES, stem) != SETTINGS_FILES.end();
    return layer_named(settings ? "settings" : "program");
  }
  const std::string folder = first->string();
  // The table rows and their load and save code are the database layer's.
  if (folder == "models") return layer_named("database");
  return layer_named(folder);
}

bool is_source(const fs::path& path) {
  return path.extension() == ".cpp" || path.extension() == ".h";
}

std::vector<std::string> included_paths(const fs::path& file) {
  static const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
  std::vector<std::string> paths;
  std::ifstream in(file);
  std::string line;
  std::smatch match;
  while (std::getline(in, line)) {
    if (std::regex_search(line, match, include)) paths.push_back(match[1]);
  }
  return paths;
}

// Every include of the files under `root` (their paths relative to `include_root`) that reaches
// a layer above the file's own, or a layer beside it, or a header outside the layers; and every
// file that lies in no layer.
std::vector<std::string> upward_includes(const fs::path& include_root, const fs::path& root) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const fs::path relative = fs::relative(entry.path(), include_root);
    // The tests may include any layer.
    if (*relative.begin() == "tests" || !entry.is_regular_file() || !is_source(relative)) continue;
    const std::optional<Layer> from = layer_of(relative);
    if (!from) {
      found.push_back(relative.string() + " is in no layer");
      continue;
    }
    for (const std::string& included : included_paths(entry.path())) {
      const std::optional<Layer> to = layer_of(included);
      if (to && (to->name == from->name || to->level < from->level)) continue;
      found.push_back(relative.string() + " includes " + included + " (" + std::string(from->name) +
                      " -> " + (to ? std::string(to->name) : "outside") + ")");
    }
  }
  std::ranges::sort(found);
  return found;
}

TEST(IncludeLayers, LayersOfPathsAsIncludesNameThem) {
  struct Case {
    std::string_view path;
    std::string_view layer;
  };
  for (const Case& c : std::vector<Case>{{"text/utf8.h", "text"},
                                         {"settings.h", "settings"},
                                         {"native_runtime.h", "settings"},
                                         {"models/table_rows.h", "database"},
                                         {"service_rules/catalogue.h", "service_rules"},
                                         {"server_main.h", "program"},
                                         {"common/logging.h", "common"}}) {
    const std::optional<Layer> layer = layer_of(c.path);
    ASSERT_TRUE(layer) << c.path;
    EXPECT_EQ(layer->name, c.layer) << c.path;
  }
  EXPECT_FALSE(layer_of("desktop/shell/startup.h"));
  EXPECT_FALSE(layer_of("backend/settings.h"));
}

TEST(IncludeLayers, NoBackendFileIncludesAHigherLayer) {
  const fs::path source_root = VELLORA_SOURCE_ROOT;
  EXPECT_EQ(upward_includes(source_root / "backend", source_root / "backend"),
            std::vector<std::string>{});
}

TEST(IncludeLayers, TheCommonLibraryIncludesOnlyItself) {
  const fs::path source_root = VELLORA_SOURCE_ROOT;
  EXPECT_EQ(upward_includes(source_root, source_root / "common"), std::vector<std::string>{});
}

}  // namespace
