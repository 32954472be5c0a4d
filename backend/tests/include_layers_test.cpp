// The include graphs of the backend and the desktop program keep their layers: a file includes
// headers of its own layer and of lower ones only, and no chain of includes comes back to where
// it started; a layer's internal/ headers are its own. Every layer's headers are found through one
// include root per program, so the compiler alone would accept an include from a higher layer; this
// test does not.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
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
// The packet generators are three layers, one per folder of generators/: the document, the
// before-print layout steps over it, and the PDF engine that prints it.
constexpr std::array<Layer, 13> LAYERS{{
    {"common", 0},
    {"text", 0},
    {"json", 0},
    {"settings", 1},
    {"schemas", 1},
    {"database", 2},
    {"service_rules", 3},
    {"generators/document", 4},
    {"generators/layout", 5},
    {"generators/engine", 6},
    {"services", 7},
    {"api", 8},
    {"program", 9},
}};

// The folder whose sub-folders are layers of their own.
constexpr std::string_view kGeneratorsFolder = "generators";

// The desktop program's layers: the launcher (the toolkit-free program) and the window part each
// have a platform and a shell layer; the launcher includes nothing of the window, and the window
// part may include the launcher's layers below its own. The window's commands read their
// arguments as the backend's records.
constexpr std::array<Layer, 8> DESKTOP_LAYERS{{
    {"common", 0},
    {"schemas", 0},
    {"config", 1},
    {"launcher/platform", 2},
    {"launcher/shell", 3},
    {"window/platform", 3},
    {"launcher", 4},
    {"window/shell", 4},
}};

// The top-level files of backend/ that form the settings layer; every other one is the program.
constexpr std::array<std::string_view, 2> SETTINGS_FILES{"settings", "native_runtime"};

template <std::size_t N>
std::optional<Layer> layer_named(std::string_view name, const std::array<Layer, N>& layers) {
  for (const Layer& layer : layers) {
    if (layer.name == name) return layer;
  }
  return std::nullopt;
}

std::optional<Layer> layer_named(std::string_view name) {
  return layer_named(name, LAYERS);
}

// The layer of a path as an include names it, relative to the include root ("schemas/record.h",
// "settings.h", "common/logging.h"); nothing for a path outside the layers.
std::optional<Layer> backend_layer_of(const fs::path& path) {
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
  if (folder == kGeneratorsFolder) {
    // A file directly in generators/ is in none of its layers.
    const auto second = std::next(first);
    if (std::next(second) == path.end()) return std::nullopt;
    return layer_named(folder + "/" + second->string());
  }
  return layer_named(folder);
}

// The desktop layer of a path relative to desktop/ ("window/shell/startup.h", "common/logging.h",
// "launcher/main.cpp"); nothing for a path outside its layers.
std::optional<Layer> desktop_layer_of(const fs::path& path) {
  auto part = path.begin();
  if (part == path.end()) return std::nullopt;
  const std::string first = part->string();
  if (first == "common" || first == "schemas" || first == "config") {
    return layer_named(first, DESKTOP_LAYERS);
  }
  if (++part == path.end()) return std::nullopt;
  // A file at the top of a part's folder is that part's program entry.
  if (std::next(part) == path.end()) return layer_named(first, DESKTOP_LAYERS);
  return layer_named(first + "/" + part->string(), DESKTOP_LAYERS);
}

using LayerOf = std::function<std::optional<Layer>(const fs::path&)>;

// A layer's headers under its `internal/` folder ("services/internal/stored_values.h") are shared
// by that layer's own files only.
constexpr std::string_view kPrivateFolder = "internal";

bool reaches_anothers_private_header(const fs::path& from, const fs::path& included) {
  auto part = included.begin();
  if (part == included.end() || std::next(part) == included.end()) return false;
  const fs::path& owner = *part;
  return *std::next(part) == kPrivateFolder && *from.begin() != owner;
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
std::vector<std::string> upward_includes(const fs::path& include_root, const fs::path& root,
                                         const LayerOf& layer_of = backend_layer_of) {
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
      if (reaches_anothers_private_header(relative, included)) {
        found.push_back(relative.string() + " includes " + included + " (private to " +
                        fs::path(included).begin()->string() + ")");
        continue;
      }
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
                                         {"json/json_text.h", "json"},
                                         {"settings.h", "settings"},
                                         {"native_runtime.h", "settings"},
                                         {"models/table_rows.h", "database"},
                                         {"service_rules/catalogue.h", "service_rules"},
                                         {"server_main.h", "program"},
                                         {"generators/document/rich_text.h", "generators/document"},
                                         {"generators/layout/before_print.h", "generators/layout"},
                                         {"generators/engine/pdf_renderer.h", "generators/engine"},
                                         {"common/logging.h", "common"}}) {
    const std::optional<Layer> layer = backend_layer_of(c.path);
    ASSERT_TRUE(layer) << c.path;
    EXPECT_EQ(layer->name, c.layer) << c.path;
  }
  EXPECT_FALSE(backend_layer_of("generators/pdf_renderer.h"));
  EXPECT_FALSE(backend_layer_of("generators/packets/pdf_renderer.h"));
  EXPECT_FALSE(backend_layer_of("desktop/window/shell/startup.h"));
  EXPECT_FALSE(backend_layer_of("backend/settings.h"));
}

TEST(IncludeLayers, ALayersInternalHeadersAreItsOwn) {
  struct Case {
    std::string_view from;
    std::string_view included;
    bool refused;
  };
  for (const Case& c : std::vector<Case>{
           {"services/projects.cpp", "services/internal/stored_values.h", false},
           {"services/internal/stored_values.cpp", "services/internal/stored_values.h", false},
           {"api/routes.cpp", "services/internal/stored_values.h", true},
           {"api/routes.cpp", "services/projects.h", false},
           {"server_main.cpp", "internal/notes.h", false}}) {
    EXPECT_EQ(reaches_anothers_private_header(c.from, c.included), c.refused)
        << c.from << " includes " << c.included;
  }
}

TEST(IncludeLayers, NoBackendFileIncludesAHigherLayer) {
  const fs::path source_root = VELLORA_SOURCE_ROOT;
  EXPECT_EQ(upward_includes(source_root / "backend", source_root / "backend"),
            std::vector<std::string>{});
}

TEST(IncludeLayers, DesktopLayersOfPathsAsIncludesNameThem) {
  struct Case {
    std::string_view path;
    std::string_view layer;
  };
  for (const Case& c : std::vector<Case>{{"config/app_config.h", "config"},
                                         {"launcher/platform/child_process.h", "launcher/platform"},
                                         {"launcher/shell/window_start.h", "launcher/shell"},
                                         {"launcher/main.cpp", "launcher"},
                                         {"window/platform/web_view_app.h", "window/platform"},
                                         {"window/shell/startup.h", "window/shell"},
                                         {"schemas/record.h", "schemas"},
                                         {"common/logging.h", "common"}}) {
    const std::optional<Layer> layer = desktop_layer_of(c.path);
    ASSERT_TRUE(layer) << c.path;
    EXPECT_EQ(layer->name, c.layer) << c.path;
  }
  EXPECT_FALSE(desktop_layer_of("platform/web_view_app.h"));
  EXPECT_FALSE(desktop_layer_of("services/projects.h"));
}

TEST(IncludeLayers, NoDesktopFileIncludesAHigherLayerOrTheWindowFromTheLauncher) {
  const fs::path source_root = VELLORA_SOURCE_ROOT;
  EXPECT_EQ(upward_includes(source_root / "desktop", source_root / "desktop", desktop_layer_of),
            std::vector<std::string>{});
}

// Every chain of includes among the files under `roots` that comes back to a file on it, each
// as "a -> b -> a". An include is looked up beside the including program's root, then at the
// source root (common/), then in backend/ (the desktop reads the backend's records).
std::vector<std::string> include_cycles(const fs::path& source_root,
                                        const std::vector<std::string>& roots) {
  std::map<fs::path, std::vector<fs::path>> edges;
  for (const std::string& root : roots) {
    for (const auto& entry : fs::recursive_directory_iterator(source_root / root)) {
      if (!entry.is_regular_file() || !is_source(entry.path())) continue;
      std::vector<fs::path>& targets = edges[entry.path().lexically_normal()];
      for (const std::string& included : included_paths(entry.path())) {
        for (const fs::path& base : {source_root / root, source_root, source_root / "backend",
                                     entry.path().parent_path()}) {
          if (fs::is_regular_file(base / included)) {
            targets.push_back((base / included).lexically_normal());
            break;
          }
        }
      }
    }
  }
  enum class Mark { unvisited, on_path, done };
  std::map<fs::path, Mark> marks;
  std::vector<fs::path> path;
  std::vector<std::string> cycles;
  std::function<void(const fs::path&)> visit = [&](const fs::path& file) {
    marks[file] = Mark::on_path;
    path.push_back(file);
    for (const fs::path& next : edges[file]) {
      if (marks[next] == Mark::on_path) {
        std::string cycle;
        for (auto at = std::ranges::find(path, next); at != path.end(); ++at) {
          cycle += fs::relative(*at, source_root).string() + " -> ";
        }
        cycles.push_back(cycle + fs::relative(next, source_root).string());
      } else if (marks[next] == Mark::unvisited) {
        visit(next);
      }
    }
    path.pop_back();
    marks[file] = Mark::done;
  };
  std::vector<fs::path> files;
  for (const auto& [file, targets] : edges) files.push_back(file);
  for (const fs::path& file : files) {
    if (marks[file] == Mark::unvisited) visit(file);
  }
  return cycles;
}

TEST(IncludeLayers, NoIncludeChainComesBackToItsStart) {
  const fs::path source_root = VELLORA_SOURCE_ROOT;
  EXPECT_EQ(include_cycles(source_root, {"backend", "common", "desktop", "tools", "bench", "fuzz"}),
            std::vector<std::string>{});
}

TEST(IncludeLayers, TheCommonLibraryIncludesOnlyItself) {
  const fs::path source_root = VELLORA_SOURCE_ROOT;
  EXPECT_EQ(upward_includes(source_root, source_root / "common"), std::vector<std::string>{});
}

}  // namespace
