/*
 * Works out the application's folders from environment variables and a per-user default root, and
 * prepares them at start-up. resolve reads optional path variables (trimmed, "~" expanded, made
 * absolute and resolved) and takes each folder from its own override or from the app data root.
 * initialize then creates the folders, copies a legacy data folder from the project root once,
 * installs a seed database when none is present and checks the resource folder. Copies go through
 * copy_file_atomically and skip any destination where something already exists; a marker file in
 * the settings folder records that the migration finished.
 */
#include "common/app_paths.h"

#include "common/file_writes.h"
#include "common/link_free_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <fmt/format.h>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "common/program_location.h"

namespace vellora {
namespace fs = std::filesystem;
namespace {

// Appended to LOCALAPPDATA or to ~/.local/share to form the default root.
constexpr const char* kAppDirectoryName = "RiVu Vellora";
constexpr const char* kDatabaseFileName = "vellora.sqlite3";
constexpr const char* kLegacyFolderName = "data";
// While this file exists in settings_dir, migrate_legacy_data does nothing.
constexpr const char* kLegacyMarkerName = ".legacy-data-migration-v1.json";
constexpr int kMarkerIndent = 2;
// Room for the string fields of a passwd entry; a lookup that needs more fails with an error,
// which home_of_user turns into nullopt and home_folder into its exception.
constexpr std::size_t kPasswdBufferSize = 16384;

// ---- Path variables -------------------------------------------------------------------------

std::optional<std::string> passwd_home(const passwd* entry) {
  // getpw*_r leaves the result pointer null when no user matches, so "no such user" and "no home
  // field" both give nullopt.
  if (entry == nullptr || entry->pw_dir == nullptr) return std::nullopt;
  return std::string(entry->pw_dir);
}

std::optional<std::string> home_of_user(const std::string& user) {
  passwd entry{};
  passwd* found = nullptr;
  std::string buffer(kPasswdBufferSize, '\0');
  // A non-zero return is a lookup error; a zero return with `found` null means no such user, which
  // passwd_home handles.
  if (getpwnam_r(user.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0) {
    return std::nullopt;
  }
  return passwd_home(found);
}

std::string home_folder(const EnvironmentReader& env) {
  // An empty HOME counts as unset, so the passwd entry of the real user id is tried next.
  if (std::optional<std::string> home = env("HOME"); home && !home->empty()) return *home;
  passwd entry{};
  passwd* found = nullptr;
  std::string buffer(kPasswdBufferSize, '\0');
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0) {
    if (std::optional<std::string> home = passwd_home(found)) return *home;
  }
  throw std::runtime_error("Cannot determine the home folder: HOME is unset");
}

// Absolute against the working folder, "." and ".." removed, links resolved as far as the path
// exists.
fs::path absolute_resolved(const fs::path& path) {
  fs::path resolved = fs::weakly_canonical(fs::absolute(path));
  // Drops an empty trailing filename, so "/a/b/" and "/a/b" compare equal in same_folder; the root
  // "/" has no relative path and is kept as is.
  if (!resolved.has_filename() && resolved.has_relative_path()) resolved = resolved.parent_path();
  return resolved;
}

std::optional<fs::path> path_variable(const EnvironmentReader& env, const std::string& name) {
  const std::optional<std::string> value = trimmed_variable(env, name);
  // No value from trimmed_variable means the caller falls back to its default.
  if (!value) return std::nullopt;
  return absolute_resolved(expand_home(*value, env));
}

fs::path default_root(const EnvironmentReader& env) {
  // The Local AppData folder is taken as given: no "~" expansion.
  if (std::optional<std::string> local = trimmed_variable(env, "LOCALAPPDATA")) {
    // LOCALAPPDATA, when set, wins over HOME.
    return absolute_resolved(fs::path(*local) / kAppDirectoryName);
  }
  return absolute_resolved(fs::path(home_folder(env)) / ".local" / "share" / kAppDirectoryName);
}

// ---- Copies ---------------------------------------------------------------------------------

bool something_exists(const fs::path& path) {
  // A dangling link counts as something: a copy must never write through it.
  return fs::exists(fs::symlink_status(path));
}

// Copies each file of the source tree whose destination is free; folders are created as needed.
void merge_tree(const fs::path& source, const fs::path& destination) {
  // List first: the destination may lie inside the source, and new files must not be walked.
  std::vector<fs::directory_entry> entries(fs::recursive_directory_iterator(source), {});
  fs::create_directories(destination);
  for (const fs::directory_entry& entry : entries) {
    // Keeps the source layout: source/x/y.png goes to destination/x/y.png.
    const fs::path target = destination / entry.path().lexically_relative(source);
    if (entry.is_directory()) {
      fs::create_directories(target);
    } else if (entry.is_regular_file() && !something_exists(target)) {
      copy_file_atomically(entry.path(), target);
    }
  }
}

// ---- Time stamps ----------------------------------------------------------------------------

std::tm utc_calendar(std::chrono::system_clock::time_point time) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm calendar{};
  gmtime_r(&seconds, &calendar);
  return calendar;
}

std::string format_calendar(const std::tm& calendar, const char* format) {
  // Both formats used here fit in 64 bytes; strftime returns 0 when the text does not fit, which
  // gives an empty string.
  char text[64];
  const std::size_t length = std::strftime(text, sizeof text, format, &calendar);
  return std::string(text, length);
}

// "YYYYMMDD-HHMMSS" in UTC.
std::string file_stamp(std::chrono::system_clock::time_point time) {
  return format_calendar(utc_calendar(time), "%Y%m%d-%H%M%S");
}

// ISO 8601 in UTC with microseconds (left out when zero) and the offset "+00:00".
std::string iso_utc_time(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  const auto whole_seconds = floor<seconds>(time);
  // The part below one second: a time of 12:00:00.25 gives 250000, written as ".250000".
  const auto micros = duration_cast<microseconds>(time - whole_seconds).count();
  std::string text = format_calendar(utc_calendar(whole_seconds), "%Y-%m-%dT%H:%M:%S");
  if (micros != 0) text += fmt::format(".{:06d}", micros);
  return text + "+00:00";
}

// ---- Start-up steps -------------------------------------------------------------------------

bool same_folder(const fs::path& a, const fs::path& b) {
  return absolute_resolved(a) == absolute_resolved(b);
}

// Runs only when nothing, not even a link, sits at the database path; the first regular file among
// data/ and resources/ under resource_dir is copied, and with neither nothing is installed.
void install_seed_database(const AppPaths& paths) {
  const fs::path database = paths.database_path();
  if (something_exists(database)) return;
  for (const fs::path& seed : {paths.resource_dir / "data" / kDatabaseFileName,
                               paths.resource_dir / "resources" / kDatabaseFileName}) {
    if (fs::is_regular_file(seed)) {
      copy_file_atomically(seed, database);
      return;
    }
  }
}

}  // namespace

std::string expand_home(const std::string& value, const EnvironmentReader& env) {
  // Only a leading "~" is expanded: "~/docs" gives user "" and rest "/docs"; "~name" without a
  // slash gives user "name" and an empty rest.
  if (value.empty() || value.front() != '~') return value;
  const std::size_t slash = value.find('/');
  // The user name starts at index 1, so its length is slash - 1.
  const std::string user = value.substr(1, slash == std::string::npos ? slash : slash - 1);
  const std::string rest = slash == std::string::npos ? std::string() : value.substr(slash);
  std::string home;
  if (user.empty()) {
    home = home_folder(env);
  } else if (std::optional<std::string> found = home_of_user(user)) {
    home = *found;
  } else {
    throw std::runtime_error("Cannot expand \"~" + user + "\": no such user");
  }
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  return home + rest;
}

fs::path AppPaths::database_path() const {
  return data_dir / kDatabaseFileName;
}
fs::path AppPaths::builtin_assets_dir() const {
  return resource_dir / "assets";
}
fs::path AppPaths::builtin_templates_dir() const {
  return resource_dir / "templates";
}

std::vector<fs::path> AppPaths::directories() const {
  // ensure creates these in this order, the root first.
  return {app_data_dir, data_dir,    settings_dir, templates_dir, brand_kits_dir,
          imports_dir,  backups_dir, logs_dir,     cache_dir,     temp_dir};
}

AppPaths AppPaths::resolve(const EnvironmentReader& env) {
  const std::optional<fs::path> app_data = path_variable(env, "VELLORA_APP_DATA_DIR");
  const std::optional<fs::path> data = path_variable(env, "VELLORA_DATA_DIR");
  const std::optional<fs::path> resources = path_variable(env, "VELLORA_RESOURCE_DIR");
  const std::optional<fs::path> logs = path_variable(env, "VELLORA_LOG_DIR");
  const std::optional<fs::path> cache = path_variable(env, "VELLORA_CACHE_DIR");
  const std::optional<fs::path> temp = path_variable(env, "VELLORA_TEMP_DIR");

  AppPaths paths;
  // VELLORA_APP_DATA_DIR beats VELLORA_DATA_DIR, which beats the default; with only
  // VELLORA_DATA_DIR set, that folder is both the root and data_dir, not root/data.
  paths.app_data_dir = app_data ? *app_data : data ? *data : default_root(env);
  const fs::path& root = paths.app_data_dir;
  // The project root is the packaged files' folder when packaged, else the development tree.
  paths.resource_dir = resources ? *resources : absolute_resolved(project_root());
  paths.data_dir = data ? *data : root / "data";
  paths.settings_dir = root / "settings";
  paths.templates_dir = root / "templates";
  paths.brand_kits_dir = root / "brand-kits";
  paths.imports_dir = root / "imports";
  paths.backups_dir = root / "backups";
  paths.logs_dir = logs ? *logs : root / "logs";
  paths.cache_dir = cache ? *cache : root / "cache";
  paths.temp_dir = temp ? *temp : root / "temp";
  // Always the project root, whatever VELLORA_RESOURCE_DIR says.
  paths.legacy_root = absolute_resolved(project_root());
  return paths;
}

// The root plus every folder that is not lexically below it: logs overridden to /var/log/v under
// root /home/u/app gives "../../../var/log/v" and is added, while the root itself gives "." and is
// not added twice.
std::vector<fs::path> AppPaths::link_free_roots() const {
  std::vector<fs::path> roots = {app_data_dir};
  for (const fs::path& directory : directories()) {
    const fs::path below = directory.lexically_relative(app_data_dir);
    if (below.empty() || *below.begin() == "..") roots.push_back(directory);
  }
  return roots;
}

void AppPaths::ensure() const {
  for (const fs::path& directory : directories()) {
    try {
      open_folder(directory, MissingFolders::kCreate);
    } catch (const LinkRefused&) {
      // Kept: every write and library read below it refuses it.
    } catch (const fs::filesystem_error& error) {
      // Any other filesystem failure stops start-up with the root folder and the system message.
      throw StartupError("Cannot create application data directories under " +
                         app_data_dir.string() + ": " + error.code().message());
    }
  }
}

std::vector<std::string> AppPaths::migrate_legacy_data() const {
  const fs::path marker = settings_dir / kLegacyMarkerName;
  const fs::path legacy = legacy_root / kLegacyFolderName;
  // Skipped when the marker exists, when there is no legacy folder, or when the legacy data folder
  // already is data_dir, which would otherwise be copied onto itself.
  if (something_exists(marker) || !fs::exists(legacy) || same_folder(legacy, data_dir)) return {};

  // One stamp per run names the database backup.
  const std::string stamp = file_stamp(std::chrono::system_clock::now());
  std::vector<std::string> migrated;
  auto record = [&](const fs::path& source) {
    // Recorded relative to legacy_root, e.g. "data/library/themes.json".
    migrated.push_back(source.lexically_relative(legacy_root).generic_string());
  };

  const fs::path legacy_database = legacy / kDatabaseFileName;
  if (fs::is_regular_file(legacy_database)) {
    // Kept whatever happens below, so an older database is never lost to a newer one.
    copy_file_atomically(legacy_database, backups_dir / ("legacy-database-" + stamp + ".sqlite3"));
  }

  const std::pair<fs::path, fs::path> single_files[] = {
      {legacy_database, database_path()},
      {legacy / "library" / "app-settings.json", settings_dir / "app-settings.json"},
      {legacy / "library" / "themes.json", settings_dir / "themes.json"},
      {legacy / "library" / "templates.json", templates_dir / "templates.json"},
  };
  for (const auto& [source, destination] : single_files) {
    // A destination that already holds something is kept, and that source is not recorded.
    if (!fs::is_regular_file(source) || something_exists(destination)) continue;
    copy_file_atomically(source, destination);
    record(source);
  }

  const std::pair<fs::path, fs::path> folders[] = {
      {legacy / "assets", brand_kits_dir},
      {legacy / "backups", backups_dir},
      {legacy / "exports", cache_dir / "generated-exports"},
  };
  for (const auto& [source, destination] : folders) {
    if (!fs::is_directory(source)) continue;
    merge_tree(source, destination);
    // Folders are recorded whenever they exist, even when merge_tree copied nothing new.
    record(source);
  }

  // Written last: a failure above leaves no marker, so the copy is tried again at the next start.
  nlohmann::ordered_json content;
  // ordered_json keeps completed_at before migrated in the written file.
  content["completed_at"] = iso_utc_time(std::chrono::system_clock::now());
  content["migrated"] = migrated;
  fs::create_directories(settings_dir);
  // The final true escapes non-ASCII characters in the recorded paths.
  write_file_atomically(marker, content.dump(kMarkerIndent, ' ', true));
  return migrated;
}

void AppPaths::initialize() const {
  // Folders must exist before anything is copied into them; migration runs before the seed so that
  // a legacy database takes the database path first and install_seed_database then leaves it
  // alone.
  ensure();
  migrate_legacy_data();
  install_seed_database(*this);
  // Checked last, so the earlier steps still run when the resource folder is missing.
  if (!fs::is_directory(resource_dir)) {
    throw StartupError("Packaged resource directory is missing: " + resource_dir.string());
  }
}

}  // namespace vellora
