#pragma once
// The application's folders, resolved once from the environment, and the start-up step that
// prepares them.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/environment.h"

namespace vellora {

// A start-up step that cannot go on; its text is written to standard error as it stands.
class StartupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A leading "~" becomes the home folder, "~name" the home folder of that user; anything else is
// returned as it is. Throws std::runtime_error when the user or the home folder is unknown.
std::string expand_home(const std::string& value, const EnvironmentReader& env);

struct AppPaths {
  // Absolute folders, in this order.
  std::filesystem::path app_data_dir, resource_dir, data_dir, settings_dir, templates_dir,
      brand_kits_dir, imports_dir, backups_dir, logs_dir, cache_dir, temp_dir;
  // The folder whose "data" subfolder held the older in-tree layout (the program's project root);
  // the source of the one-time legacy copy.
  std::filesystem::path legacy_root;

  std::filesystem::path database_path() const;          // data_dir / "vellora.sqlite3"
  std::filesystem::path builtin_assets_dir() const;     // resource_dir / "assets"
  std::filesystem::path builtin_templates_dir() const;  // resource_dir / "templates"
  // The ten folders that initialize creates: every folder but resource_dir, in field order.
  std::vector<std::filesystem::path> directories() const;
  // The folders below which no symbolic link is followed: the data root and each of the ten
  // configured outside it.
  std::vector<std::filesystem::path> link_free_roots() const;

  // Builds the record from the environment; creates nothing. Throws std::runtime_error when a
  // "~user" prefix names no known user or no home folder can be found.
  static AppPaths resolve(const EnvironmentReader& env);

  // Creates the ten folders with their parents, below a link-free root without following a link;
  // a link where a folder should be stays as it is, and what is written through it is refused.
  // Throws StartupError "Cannot create application data directories under {root}: {error}".
  void ensure() const;
  // Copies the older in-tree data under legacy_root once per data root (a marker in settings_dir
  // records it) without overwriting anything; answers the copied sources relative to legacy_root.
  // A failed copy throws std::filesystem::filesystem_error and writes no marker.
  std::vector<std::string> migrate_legacy_data() const;
  // The whole start-up step: ensure, the legacy copy, the seed database, then the resource check
  // (StartupError "Packaged resource directory is missing: {path}").
  void initialize() const;
};

}  // namespace vellora
