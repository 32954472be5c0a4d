/*
 * Checks how AppPaths turns an environment into folder paths and how its start-up steps act on
 * disk. resolve only computes paths; ensure creates the listed folders; migrate_legacy_data copies
 * an older data layout once and leaves a marker; initialize runs these steps, seeds a database
 * from the resource folder and checks that the resource folder exists. The helpers build
 * throw-away folders, switch the working folder, and write files with a fixed old modification
 * time, so the tests can tell whether a copy kept the file times. The start-up fixture resolves
 * every folder under one temporary folder and points legacy_root at a sibling "project" folder.
 */
#include "common/app_paths.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "common/environment.h"
#include "common/program_location.h"

namespace vellora {
namespace {
namespace fs = std::filesystem;

// Owns a unique scratch folder for one test and deletes the whole tree on destruction. It is not
// copyable, because two owners would both remove the same tree.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "vellora-paths-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so it needs the string's writable buffer; on
    // failure the constructor throws and no folder is owned.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    // The path is stored in its link-resolved form, because resolve resolves links too; expected
    // paths built from it then compare equal even when the system temp folder is reached through a
    // symlink.
    path_ = fs::weakly_canonical(pattern);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    // The error_code overload keeps the destructor from throwing if removal fails.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Changes the process-wide working folder for its lifetime and restores the previous one on
// destruction, so relative values resolve under a known folder.
class CurrentFolder {
 public:
  explicit CurrentFolder(const fs::path& folder) : previous_(fs::current_path()) {
    fs::current_path(folder);
  }
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;
  ~CurrentFolder() { fs::current_path(previous_); }

 private:
  fs::path previous_;
};

// Creates any missing parent folders first; the unnamed stream writes the bytes as given and
// closes at the end of the statement.
void write_file(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

// Returns the whole file as raw bytes, with no newline translation.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// A time about 400 days before the test program started. A copied file that still carries this
// time shows that the copy kept the source's modification time instead of taking the current time.
const fs::file_time_type kOldTime = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);

// A file with a distinctive modification time, so that a copy's time can be checked.
void write_old_file(const fs::path& path, const std::string& content) {
  write_file(path, content);
  fs::last_write_time(path, kOldTime);
}

// Lists the files in the backups folder whose names match legacy-database-, eight digits, a dash,
// six digits, then .sqlite3. A missing folder gives an empty list rather than an error.
std::vector<fs::path> legacy_database_backups(const fs::path& backups) {
  std::vector<fs::path> found;
  if (!fs::is_directory(backups)) return found;
  const std::regex name(R"(legacy-database-\d{8}-\d{6}\.sqlite3)");
  for (const auto& entry : fs::directory_iterator(backups)) {
    if (std::regex_match(entry.path().filename().string(), name)) found.push_back(entry.path());
  }
  return found;
}

// ---- Resolution -----------------------------------------------------------------------------

struct ExpectedFolders {
  // Only the folders that can move independently; settings, templates, brand-kits, imports and
  // backups are always expected directly under root.
  fs::path root, data, logs, cache, temp, resources;
};

void expect_folders(const AppPaths& paths, const ExpectedFolders& expected) {
  EXPECT_EQ(paths.app_data_dir, expected.root);
  EXPECT_EQ(paths.resource_dir, expected.resources);
  EXPECT_EQ(paths.data_dir, expected.data);
  EXPECT_EQ(paths.settings_dir, expected.root / "settings");
  EXPECT_EQ(paths.templates_dir, expected.root / "templates");
  EXPECT_EQ(paths.brand_kits_dir, expected.root / "brand-kits");
  EXPECT_EQ(paths.imports_dir, expected.root / "imports");
  EXPECT_EQ(paths.backups_dir, expected.root / "backups");
  EXPECT_EQ(paths.logs_dir, expected.logs);
  EXPECT_EQ(paths.cache_dir, expected.cache);
  EXPECT_EQ(paths.temp_dir, expected.temp);
}

// The default layout: data, logs, cache and temp are subfolders of root, and resources is the
// link-resolved project_root().
ExpectedFolders under_root(const fs::path& root) {
  return {root,           root / "data", root / "logs",
          root / "cache", root / "temp", fs::weakly_canonical(project_root())};
}

// Each case supplies its own variables, plus HOME under the scratch folder. VELLORA_APP_DATA_DIR
// names the root. With only VELLORA_DATA_DIR, that folder is both root and data folder. Otherwise
// the root is LOCALAPPDATA plus the app folder name, then HOME/.local/share plus that name. Blank
// values count as unset, values are trimmed, "~" expands, and dot parts are removed.
TEST(AppPathsResolve, FoldersFollowTheEnvironment) {
  const TempFolder temp;
  const fs::path& t = temp.path();
  const std::string home = (t / "home").string();
  struct Case {
    std::string name;
    std::map<std::string, std::string> env;
    ExpectedFolders expected;
  };
  const std::vector<Case> cases = {
      {"Local AppData only",
       {{"LOCALAPPDATA", (t / "local").string()}},
       under_root(t / "local" / "RiVu Vellora")},
      {"nothing set: home fallback", {}, under_root(t / "home" / ".local/share/RiVu Vellora")},
      {"blank Local AppData",
       {{"LOCALAPPDATA", " \t"}},
       under_root(t / "home" / ".local/share/RiVu Vellora")},
      {"only the older data variable: root and database folder",
       {{"VELLORA_DATA_DIR", (t / "old").string()}},
       [&] {
         ExpectedFolders e = under_root(t / "old");
         e.data = t / "old";
         return e;
       }()},
      {"both root variables",
       {{"VELLORA_APP_DATA_DIR", (t / "app").string()}, {"VELLORA_DATA_DIR", (t / "db").string()}},
       [&] {
         ExpectedFolders e = under_root(t / "app");
         e.data = t / "db";
         return e;
       }()},
      {"blank root variable counts as unset",
       {{"VELLORA_APP_DATA_DIR", "   "}, {"LOCALAPPDATA", (t / "local").string()}},
       under_root(t / "local" / "RiVu Vellora")},
      {"values are trimmed",
       {{"VELLORA_APP_DATA_DIR", "  " + (t / "app").string() + "\n"}},
       under_root(t / "app")},
      {"tilde is the home folder",
       {{"VELLORA_APP_DATA_DIR", "~/vellora"}},
       under_root(t / "home" / "vellora")},
      {"dot parts and trailing separators go",
       {{"VELLORA_APP_DATA_DIR", (t / "a/../b/./c/").string()}},
       under_root(t / "b" / "c")},
      {"folder variables",
       {{"VELLORA_APP_DATA_DIR", (t / "app").string()},
        {"VELLORA_RESOURCE_DIR", (t / "res").string()},
        {"VELLORA_LOG_DIR", "~/logs"},
        {"VELLORA_CACHE_DIR", (t / "c").string()},
        {"VELLORA_TEMP_DIR", (t / "tmp").string()}},
       {t / "app", t / "app" / "data", t / "home" / "logs", t / "c", t / "tmp", t / "res"}},
  };
  // SCOPED_TRACE prefixes any failure with the case name. emplace adds HOME only when a case has
  // not set it already.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<std::string, std::string> env = c.env;
    env.emplace("HOME", home);
    expect_folders(AppPaths::resolve(fixed_environment(env)), c.expected);
  }
  // Every expected path lies under the scratch home, so the home folder's absence shows resolve
  // made no folders.
  EXPECT_FALSE(fs::exists(t / "home")) << "resolve creates nothing";
}

TEST(AppPathsResolve, RelativeValuesLieUnderTheWorkingFolderAndLinksAreResolved) {
  const TempFolder temp;
  const fs::path& t = temp.path();
  fs::create_directories(t / "real");
  fs::create_directory_symlink(t / "real", t / "link");
  // With the scratch folder as the working folder, "relative/root" must resolve to
  // t/relative/root.
  const CurrentFolder inside(t);
  const AppPaths paths = AppPaths::resolve(fixed_environment({
      {"HOME", (t / "home").string()},
      {"VELLORA_APP_DATA_DIR", "relative/root"},
      {"VELLORA_CACHE_DIR", (t / "link/sub/../cache").string()},
      // Local AppData gets no "~" expansion.
      {"LOCALAPPDATA", "~"},
  }));
  EXPECT_EQ(paths.app_data_dir, t / "relative/root");
  // The existing prefix t/link resolves to t/real, and sub/.. drops out, so t/link/sub/../cache
  // becomes t/real/cache.
  EXPECT_EQ(paths.cache_dir, t / "real/cache");

  const AppPaths fallback = AppPaths::resolve(
      fixed_environment({{"HOME", (t / "home").string()}, {"LOCALAPPDATA", "~"}}));
  // Unlike the VELLORA_ variables, LOCALAPPDATA gets no "~" expansion, so "~" is a relative folder
  // under the working folder, followed by the app folder name.
  EXPECT_EQ(fallback.app_data_dir, t / "~" / "RiVu Vellora");
}

// "~name" expands through the password database, not HOME; HOME points nowhere to prove it is
// ignored. An unknown user name makes resolve throw runtime_error.
TEST(AppPathsResolve, TildeWithUserNameIsThatUsersHome) {
  const passwd* me = ::getpwuid(::getuid());
  ASSERT_NE(me, nullptr);
  const EnvironmentReader env =
      fixed_environment({{"HOME", "/nonexistent-vellora-home"},
                         {"VELLORA_APP_DATA_DIR", std::string("~") + me->pw_name + "/vellora"}});
  // The expected home is link-resolved, matching what resolve does with every path.
  EXPECT_EQ(AppPaths::resolve(env).app_data_dir, fs::weakly_canonical(me->pw_dir) / "vellora");

  const EnvironmentReader unknown = fixed_environment(
      {{"HOME", "/nonexistent-vellora-home"}, {"VELLORA_APP_DATA_DIR", "~no-such-vellora-user/x"}});
  EXPECT_THROW(AppPaths::resolve(unknown), std::runtime_error);
}

// The database lives under data_dir, and the built-in assets and templates live under
// resource_dir. directories() returns exactly ten folders in a fixed order, root first, and leaves
// out the resource folder.
TEST(AppPaths, DerivedPathsAndFolderOrder) {
  const AppPaths paths = AppPaths::resolve(fixed_environment(
      {{"VELLORA_APP_DATA_DIR", "/r"}, {"VELLORA_RESOURCE_DIR", "/res"}, {"HOME", "/h"}}));
  EXPECT_EQ(paths.database_path(), fs::path("/r/data/vellora.sqlite3"));
  EXPECT_EQ(paths.builtin_assets_dir(), fs::path("/res/assets"));
  EXPECT_EQ(paths.builtin_templates_dir(), fs::path("/res/templates"));
  const std::vector<fs::path> expected = {
      "/r",         "/r/data",    "/r/settings", "/r/templates", "/r/brand-kits",
      "/r/imports", "/r/backups", "/r/logs",     "/r/cache",     "/r/temp"};
  EXPECT_EQ(paths.directories(), expected);
}

// ---- Start-up step --------------------------------------------------------------------------

class AppPathsStartup : public ::testing::Test {
 protected:
  // legacy_root is overwritten after resolve, so the older layout is read from t/project/data. The
  // resource folder is created because initialize fails without it.
  AppPathsStartup() {
    paths_ = AppPaths::resolve(fixed_environment({
        {"HOME", (t() / "home").string()},
        {"VELLORA_APP_DATA_DIR", (t() / "root").string()},
        {"VELLORA_RESOURCE_DIR", (t() / "resources").string()},
    }));
    paths_.legacy_root = t() / "project";
    fs::create_directories(paths_.resource_dir);
  }
  const fs::path& t() const { return temp_.path(); }
  fs::path legacy() const { return paths_.legacy_root / "data"; }
  // A file in the settings folder that records a finished migration; while it exists,
  // migrate_legacy_data copies nothing.
  fs::path marker() const { return paths_.settings_dir / ".legacy-data-migration-v1.json"; }

  // The older layout with one of everything.
  void write_full_legacy_tree() const {
    write_old_file(legacy() / "vellora.sqlite3", "old database");
    write_old_file(legacy() / "library/app-settings.json", "old settings");
    write_old_file(legacy() / "library/themes.json", "old themes");
    write_old_file(legacy() / "library/templates.json", "old templates");
    write_old_file(legacy() / "assets/kit-1/cover-logo.png", "old logo");
    write_old_file(legacy() / "backups/p-1/p-backup.json", "old backup");
    write_old_file(legacy() / "exports/p-1/packet.pdf", "old export");
  }

  TempFolder temp_;
  AppPaths paths_;
};

TEST_F(AppPathsStartup, EnsureCreatesTheTenFoldersAndKeepsExistingOnes) {
  write_file(paths_.settings_dir / "keep.json", "kept");
  // Calling ensure a second time must succeed and leave existing files untouched.
  paths_.ensure();
  paths_.ensure();
  for (const fs::path& folder : paths_.directories())
    EXPECT_TRUE(fs::is_directory(folder)) << folder;
  EXPECT_EQ(read_file(paths_.settings_dir / "keep.json"), "kept");
}

TEST_F(AppPathsStartup, EnsureFailureNamesTheRootAndTheSystemError) {
  write_file(t() / "a-file", "");
  // A pointer to member picks the root and then the logs folder to block. The error message names
  // app_data_dir even when only the logs folder fails, followed by the system error text.
  for (fs::path AppPaths::*blocked : {&AppPaths::app_data_dir, &AppPaths::logs_dir}) {
    AppPaths paths = paths_;
    // a-file is a regular file, so no folder can be made beneath it, and creation fails with "Not
    // a directory".
    paths.*blocked = t() / "a-file" / "sub";
    try {
      paths.ensure();
      ADD_FAILURE() << "no failure";
    } catch (const StartupError& error) {
      EXPECT_EQ(std::string(error.what()), "Cannot create application data directories under " +
                                               paths.app_data_dir.string() + ": Not a directory");
    }
  }
}

TEST_F(AppPathsStartup, LegacyCopyTakesEverythingOnceWithFileTimes) {
  write_full_legacy_tree();
  paths_.initialize();

  // Library files go to the settings folder, except templates.json, which goes to templates.
  // Assets merge into brand-kits, backups into backups, and exports into cache/generated-exports.
  const std::vector<std::pair<fs::path, std::string>> copies = {
      {paths_.database_path(), "old database"},
      {paths_.settings_dir / "app-settings.json", "old settings"},
      {paths_.settings_dir / "themes.json", "old themes"},
      {paths_.templates_dir / "templates.json", "old templates"},
      {paths_.brand_kits_dir / "kit-1/cover-logo.png", "old logo"},
      {paths_.backups_dir / "p-1/p-backup.json", "old backup"},
      {paths_.cache_dir / "generated-exports/p-1/packet.pdf", "old export"},
  };
  for (const auto& [path, content] : copies) {
    EXPECT_EQ(read_file(path), content) << path;
    EXPECT_EQ(fs::last_write_time(path), kOldTime) << path;
  }
  // Besides becoming the current database, the older database is also kept under a timestamped
  // backup name.
  const std::vector<fs::path> backups = legacy_database_backups(paths_.backups_dir);
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(read_file(backups[0]), "old database");

  const std::string marker_text = read_file(marker());
  // The marker is JSON indented by two spaces: a UTC completed_at with a +00:00 offset and
  // optional six-digit fractional seconds, then the list of migrated items.
  const std::regex layout(
      "\\{\n  \"completed_at\": "
      "\"\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(\\.\\d{6})?\\+00:00\",\n"
      "  \"migrated\": \\[\n(    \"[^\"]+\",?\n)+  \\]\n\\}");
  EXPECT_TRUE(std::regex_match(marker_text, layout)) << marker_text;
  // Items are named relative to legacy_root. The database comes first, then the library files,
  // then the merged folders.
  const std::vector<std::string> expected_list = {"data/vellora.sqlite3",
                                                  "data/library/app-settings.json",
                                                  "data/library/themes.json",
                                                  "data/library/templates.json",
                                                  "data/assets",
                                                  "data/backups",
                                                  "data/exports"};
  EXPECT_EQ(nlohmann::json::parse(marker_text)["migrated"].get<std::vector<std::string>>(),
            expected_list);

  // The older folder gains files and a copy goes away: nothing runs again.
  write_file(legacy() / "library/templates.json", "newer templates");
  write_file(legacy() / "assets/kit-2/cover-logo.png", "newer logo");
  fs::remove(paths_.templates_dir / "templates.json");
  EXPECT_TRUE(paths_.migrate_legacy_data().empty());
  paths_.initialize();
  EXPECT_FALSE(fs::exists(paths_.templates_dir / "templates.json"));
  EXPECT_FALSE(fs::exists(paths_.brand_kits_dir / "kit-2"));
  EXPECT_EQ(legacy_database_backups(paths_.backups_dir).size(), 1u);
  EXPECT_EQ(read_file(marker()), marker_text);
}

// Existing targets are never overwritten and are left out of the result. data/assets is still
// listed, because its folder merge copied other content even though kit-1's logo already existed.
TEST_F(AppPathsStartup, LegacyCopyNeverOverwrites) {
  write_full_legacy_tree();
  paths_.ensure();
  write_file(paths_.database_path(), "current database");
  write_file(paths_.settings_dir / "app-settings.json", "current settings");
  write_file(paths_.brand_kits_dir / "kit-1/cover-logo.png", "current logo");

  const std::vector<std::string> migrated = paths_.migrate_legacy_data();

  EXPECT_EQ(read_file(paths_.database_path()), "current database");
  EXPECT_EQ(read_file(paths_.settings_dir / "app-settings.json"), "current settings");
  EXPECT_EQ(read_file(paths_.brand_kits_dir / "kit-1/cover-logo.png"), "current logo");
  EXPECT_EQ(read_file(paths_.settings_dir / "themes.json"), "old themes");
  const std::vector<std::string> expected = {"data/library/themes.json",
                                             "data/library/templates.json", "data/assets",
                                             "data/backups", "data/exports"};
  EXPECT_EQ(migrated, expected);
  // The older database is still kept beside the current one.
  const std::vector<fs::path> backups = legacy_database_backups(paths_.backups_dir);
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(read_file(backups[0]), "old database");
}

TEST_F(AppPathsStartup, LegacyCopyWithoutOlderDatabaseMakesNoDatabaseBackup) {
  write_old_file(legacy() / "library/themes.json", "old themes");
  const std::vector<std::string> expected = {"data/library/themes.json"};
  EXPECT_EQ(paths_.migrate_legacy_data(), expected);
  EXPECT_TRUE(legacy_database_backups(paths_.backups_dir).empty());
  EXPECT_FALSE(fs::exists(paths_.database_path()));
}

// Three cases. No legacy folder yields no marker. A legacy folder that resolves to the data folder
// itself also yields nothing and no marker. An empty legacy folder yields an empty list but still
// gets a marker.
TEST_F(AppPathsStartup, LegacyCopySkipsMissingOrSameFolderAndMarksAnEmptyOne) {
  // No older folder: nothing, not even a marker.
  EXPECT_TRUE(paths_.migrate_legacy_data().empty());
  EXPECT_FALSE(fs::exists(marker()));

  // The older folder is the database folder itself, reached through a link.
  write_old_file(legacy() / "vellora.sqlite3", "old database");
  fs::create_directory_symlink(paths_.legacy_root, t() / "project-link");
  AppPaths same = paths_;
  // Through the link, this data folder resolves to legacy(), so the two count as the same folder.
  same.data_dir = t() / "project-link" / "data";
  EXPECT_TRUE(same.migrate_legacy_data().empty());
  EXPECT_FALSE(fs::exists(marker()));
  EXPECT_TRUE(legacy_database_backups(paths_.backups_dir).empty());

  // An empty older folder still gets its marker.
  fs::remove_all(legacy());
  fs::create_directories(legacy());
  EXPECT_TRUE(paths_.migrate_legacy_data().empty());
  const std::string marker_text = read_file(marker());
  EXPECT_TRUE(marker_text.ends_with(",\n  \"migrated\": []\n}")) << marker_text;
}

// A plain file named p-1 blocks the folder that merging the legacy backups needs, so initialize
// throws filesystem_error. The copies made before the failure stay, no .partial paths remain, and
// no marker is written, so a later call retries.
TEST_F(AppPathsStartup, FailedLegacyCopyWritesNoMarkerAndLeavesNoHalfFiles) {
  write_full_legacy_tree();
  paths_.ensure();
  // A file where the merged backups need a folder.
  write_file(paths_.backups_dir / "p-1", "in the way");

  EXPECT_THROW(paths_.initialize(), fs::filesystem_error);
  EXPECT_FALSE(fs::exists(marker()));
  EXPECT_EQ(read_file(paths_.database_path()), "old database");
  for (const auto& entry : fs::recursive_directory_iterator(paths_.app_data_dir)) {
    EXPECT_EQ(entry.path().string().find(".partial"), std::string::npos) << entry.path();
  }

  fs::remove(paths_.backups_dir / "p-1");
  const std::vector<std::string> retried = paths_.migrate_legacy_data();
  EXPECT_TRUE(fs::exists(marker()));
  EXPECT_EQ(read_file(paths_.backups_dir / "p-1/p-backup.json"), "old backup");
  // Files of the failed attempt exist already, so only the merged folders are listed.
  const std::vector<std::string> expected = {"data/assets", "data/backups", "data/exports"};
  EXPECT_EQ(retried, expected);
}

// Seeds are looked up first at resource/data/vellora.sqlite3 and then at
// resource/resources/vellora.sqlite3; the copy keeps the seed's time. Each case rebases root,
// data, settings and resources under its own folder. The legacy folder there has no data, so no
// migration interferes.
TEST_F(AppPathsStartup, SeedDatabaseFollowsItsSearchOrder) {
  struct Case {
    std::string name;
    std::vector<std::string> seeds;  // relative to the resource folder
    std::string expected;            // content at the database path; empty when none
  };
  const std::vector<Case> cases = {
      {"data seed", {"data/vellora.sqlite3"}, "data/vellora.sqlite3"},
      {"resources seed", {"resources/vellora.sqlite3"}, "resources/vellora.sqlite3"},
      {"data seed first",
       {"resources/vellora.sqlite3", "data/vellora.sqlite3"},
       "data/vellora.sqlite3"},
      {"no seed", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppPaths paths = paths_;
    const fs::path base = t() / c.name;
    paths.app_data_dir = base / "root";
    paths.data_dir = base / "root/data";
    paths.settings_dir = base / "root/settings";
    paths.resource_dir = base / "resources";
    fs::create_directories(paths.resource_dir);
    for (const std::string& seed : c.seeds) write_old_file(paths.resource_dir / seed, seed);
    paths.initialize();
    if (c.expected.empty()) {
      EXPECT_FALSE(fs::exists(paths.database_path()));
    } else {
      EXPECT_EQ(read_file(paths.database_path()), c.expected);
      EXPECT_EQ(fs::last_write_time(paths.database_path()), kOldTime);
    }
  }
}

// Migration runs before seeding, so a legacy database wins over a seed. Any existing database
// file, even an empty one, blocks seeding.
TEST_F(AppPathsStartup, SeedDatabaseNeverReplacesAnExistingOrLegacyDatabase) {
  write_file(paths_.resource_dir / "data/vellora.sqlite3", "seed");

  write_old_file(legacy() / "vellora.sqlite3", "old database");
  paths_.initialize();
  EXPECT_EQ(read_file(paths_.database_path()), "old database");

  AppPaths empty_file = paths_;
  // The settings folder still holds the marker from the first initialize, so only the seeding rule
  // can decide what happens to this database path.
  empty_file.data_dir = t() / "other-data";
  write_file(empty_file.database_path(), "");
  empty_file.initialize();
  EXPECT_EQ(fs::file_size(empty_file.database_path()), 0u);
}

// The missing resource folder is reported as a StartupError only after all ten folders exist; a
// resource folder without assets passes.
TEST_F(AppPathsStartup, MissingResourceFolderFailsAfterTheFoldersExist) {
  paths_.resource_dir = t() / "no-resources";
  try {
    paths_.initialize();
    ADD_FAILURE() << "no failure";
  } catch (const StartupError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Packaged resource directory is missing: " + (t() / "no-resources").string());
  }
  for (const fs::path& folder : paths_.directories())
    EXPECT_TRUE(fs::is_directory(folder)) << folder;

  // A resource folder without assets is no start-up failure.
  fs::create_directories(paths_.resource_dir);
  EXPECT_NO_THROW(paths_.initialize());
}

}  // namespace
}  // namespace vellora
