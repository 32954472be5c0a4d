#pragma once
// Shared fixtures of the database tests: a private folder and small query helpers.
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "database/migrations/runner.h"

namespace vellora::database::testing {

inline constexpr const char* kSchemaVersion = "0.6.0";

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vellora-db-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  ~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The data and backups folders of one test.
struct DatabaseFolder {
  TemporaryFolder folder;
  std::filesystem::path database_path = folder.path() / "data" / "vellora.sqlite3";
  std::filesystem::path backups_dir = folder.path() / "backups";

  DatabaseFolder() { std::filesystem::create_directories(database_path.parent_path()); }

  MigrationOptions options() const { return {database_path, backups_dir, kSchemaVersion}; }

  void migrate() const { run_migrations(options()); }

  // A connection as an outside tool would open one: no foreign keys, no engine set-up.
  SQLite::Database outside_connection() const {
    return SQLite::Database(database_path, SQLite::OPEN_READWRITE);
  }

  std::vector<std::filesystem::path> backups() const {
    std::vector<std::filesystem::path> files;
    if (!std::filesystem::exists(backups_dir)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(backups_dir)) {
      files.push_back(entry.path());
    }
    return files;
  }
};

// Every row of the query's first column, as text.
inline std::vector<std::string> column_values(SQLite::Database& connection,
                                              const std::string& sql) {
  SQLite::Statement query(connection, sql);
  std::vector<std::string> values;
  while (query.executeStep()) values.push_back(query.getColumn(0).getString());
  return values;
}

inline long long count_rows(SQLite::Database& connection, const std::string& table) {
  return connection.execAndGet("SELECT count(*) FROM " + table).getInt64();
}

inline void insert_project(SQLite::Database& connection, const std::string& id) {
  SQLite::Statement insert(connection,
                           "INSERT INTO projects (id, name, schema_version, app_version, "
                           "settings_json) VALUES (?, 'Project', '0.6.0', '1.2.1', '{}')");
  insert.bind(1, id);
  insert.exec();
}

}  // namespace vellora::database::testing
