#pragma once
// Brings the application database up to the current schema at start.
#include <filesystem>
#include <string>

namespace vellora::database {

struct MigrationOptions {
  std::filesystem::path database_path;
  std::filesystem::path backups_dir;  // receives the copy made before pending versions are applied
  std::string schema_version;         // written to the schema-version settings row
};

// Applies every pending schema version and writes the schema-version row in one transaction, after
// copying an existing database that has pending versions into `backups_dir`. Runs alone, before any
// request. Throws std::runtime_error: "Cannot inspect application database before migration: "
// and the database's message when the existing file cannot be read as a database (nothing is then
// copied or changed); the system's message when the copy fails (nothing changed); the database's
// message when the upgrade fails (everything rolled back, the copy kept).
void run_migrations(const MigrationOptions& options);

}  // namespace vellora::database
