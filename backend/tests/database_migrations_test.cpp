// The migration runner on the kinds of file it meets at start: none, empty, current, partly
// upgraded, older without version records, not a database, and an upgrade that fails.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <regex>
#include <set>

#include "database/migrations/runner.h"
#include "database_test_support.h"

namespace vellora::database {
namespace {

using testing::column_values;
using testing::count_rows;
using testing::DatabaseFolder;

// Every migration version in applied order; recorded_versions returns them sorted, so this list
// must stay in sorted order too.
const std::vector<std::string> kAllVersions = {"0001_initial", "0002_sprint_one",
                                               "0003_goal_summary", "0004_case_manager_contact"};

// Every row of every table as text, and the stored schema, keyed by table.
std::map<std::string, std::vector<std::string>> snapshot(SQLite::Database& connection) {
  // Builds a comparable picture of the whole database. Two snapshots compare equal only if no
  // table, schema entry or row value changed.
  std::map<std::string, std::vector<std::string>> rows;
  // The stored CREATE statement of each schema entry is included, so an altered column shows up
  // even in a table with no rows.
  rows["sqlite_master"] = column_values(connection,
                                        "SELECT type || ' ' || name || ' ' || coalesce(sql, '') "
                                        "FROM sqlite_master ORDER BY name");
  for (const auto& table :
       column_values(connection, "SELECT name FROM sqlite_master WHERE type = 'table'")) {
    SQLite::Statement query(connection, "SELECT * FROM " + table);
    while (query.executeStep()) {
      std::string row;
      for (int index = 0; index < query.getColumnCount(); ++index) {
        const SQLite::Column value = query.getColumn(index);
        // Each value is tagged with its column name, and NULL is written out so that it differs
        // from an empty string.
        row += std::string(value.getName()) + "=" + (value.isNull() ? "NULL" : value.getString()) +
               "|";
      }
      rows[table].push_back(row);
    }
  }
  return rows;
}

std::set<std::string> columns_of(SQLite::Database& connection, const std::string& table) {
  const auto names =
      column_values(connection, "SELECT name FROM pragma_table_info('" + table + "')");
  return {names.begin(), names.end()};
}

std::vector<std::string> recorded_versions(SQLite::Database& connection) {
  return column_values(connection, "SELECT version FROM schema_migrations ORDER BY version");
}

// Moves the file's modification time well into the past, so that a copy that kept it is told apart
// from one stamped now.
std::filesystem::file_time_type age_file(const std::filesystem::path& path) {
  // Four hundred days back is far enough that a copy stamped at test time cannot match it.
  const auto old_time = std::filesystem::last_write_time(path) - std::chrono::hours(24 * 400);
  std::filesystem::last_write_time(path, old_time);
  return old_time;
}

// Returns the runner's error message, or an empty string if run_migrations returned normally.
std::string migration_failure(const MigrationOptions& options) {
  try {
    run_migrations(options);
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "";
}

void expect_backup_named_for(const std::filesystem::path& backup,
                             const std::string& pending_joined) {
  // A backup name carries the pending versions joined by hyphens, then a stamp matched as eight
  // digits, 'T', twelve digits and 'Z'.
  const std::regex name("vellora-before-" + pending_joined + R"(-\d{8}T\d{12}Z\.sqlite3)");
  EXPECT_TRUE(std::regex_match(backup.filename().string(), name)) << backup;
}

TEST(DatabaseMigrations, NewOrZeroByteFileGetsTheWholeSchemaWithoutBackup) {
  // A missing file and a zero-byte file must both be treated as new: full schema, no copy.
  for (const bool zero_byte_file : {false, true}) {
    SCOPED_TRACE(zero_byte_file ? "zero-byte file" : "no file");
    DatabaseFolder db;
    if (zero_byte_file) std::ofstream(db.database_path).close();
    db.migrate();

    SQLite::Database connection = db.outside_connection();
    EXPECT_EQ(recorded_versions(connection), kAllVersions);
    // Exactly one settings row is expected, and the last column is 1 when created_at equals
    // updated_at, which holds for a row just written.
    SQLite::Statement setting(connection,
                              "SELECT id, key, value_json, created_at = updated_at FROM settings");
    ASSERT_TRUE(setting.executeStep());
    EXPECT_EQ(setting.getColumn(0).getString(), "schema-version");
    EXPECT_EQ(setting.getColumn(1).getString(), "database.schema_version");
    EXPECT_EQ(setting.getColumn(2).getString(), "\"0.6.0\"");
    EXPECT_EQ(setting.getColumn(3).getInt(), 1);
    EXPECT_FALSE(setting.executeStep());
    // The schema's fifteen tables and the project list's two.
    EXPECT_EQ(count_rows(connection, "sqlite_master WHERE type = 'table'"), 17);
    EXPECT_TRUE(db.backups().empty());
  }
}

TEST(DatabaseMigrations, CurrentDatabaseMakesNoCopyAndChangesOnlyTheVersionRowStamp) {
  DatabaseFolder db;
  db.migrate();
  std::map<std::string, std::vector<std::string>> before;
  {
    SQLite::Database connection = db.outside_connection();
    testing::insert_project(connection, "11111111-1111-4111-8111-111111111111");
    // An old stamp makes it visible whether the second run rewrote the version row's updated_at.
    connection.exec("UPDATE settings SET updated_at = '2000-01-01 00:00:00'");
    before = snapshot(connection);
  }

  db.migrate();

  SQLite::Database connection = db.outside_connection();
  auto after = snapshot(connection);
  ASSERT_EQ(after["settings"].size(), 1u);
  EXPECT_EQ(after["settings"][0].find("updated_at=2000-01-01"), std::string::npos);
  // After confirming the stamp changed, the settings row is taken from before, so the comparison
  // requires every other table and row to be identical.
  after["settings"] = before["settings"];
  EXPECT_EQ(after, before);
  EXPECT_TRUE(db.backups().empty());

  // A newer program version replaces the value and keeps the row's identity and creation time.
  const std::string created_at = connection.execAndGet("SELECT created_at FROM settings");
  // With "0.7.0" as the third option the run rewrites the value only; the existing connection
  // reads the same id and created_at back.
  run_migrations({db.database_path, db.backups_dir, "0.7.0"});
  EXPECT_EQ(column_values(connection,
                          "SELECT id || ' ' || value_json || ' ' || created_at "
                          "FROM settings"),
            std::vector<std::string>{"schema-version \"0.7.0\" " + created_at});
}

TEST(DatabaseMigrations, PartlyUpgradedDatabaseIsCopiedThenCompleted) {
  DatabaseFolder db;
  db.migrate();
  {
    // The state after "0001_initial" and "0002_sprint_one" only.
    SQLite::Database connection = db.outside_connection();
    // Removing the two later version rows and the columns those versions add leaves the database
    // as the first two migrations left it.
    connection.exec(
        "DELETE FROM schema_migrations WHERE version IN "
        "('0003_goal_summary', '0004_case_manager_contact');"
        "ALTER TABLE goals DROP COLUMN data_sheet_summary;"
        "ALTER TABLE students DROP COLUMN case_manager_first_name;"
        "ALTER TABLE students DROP COLUMN case_manager_last_name;"
        "ALTER TABLE students DROP COLUMN case_manager_phone;"
        "ALTER TABLE students DROP COLUMN case_manager_email;"
        "ALTER TABLE students DROP COLUMN case_manager_notes;");
    testing::insert_project(connection, "22222222-2222-4222-8222-222222222222");
  }
  // The copy must keep this aged time, which shows it is a file copy made before the runner
  // changed anything.
  const auto original_time = age_file(db.database_path);

  db.migrate();

  const auto backups = db.backups();
  ASSERT_EQ(backups.size(), 1u);
  expect_backup_named_for(backups[0], "0003_goal_summary-0004_case_manager_contact");
  EXPECT_EQ(std::filesystem::last_write_time(backups[0]), original_time);
  {
    // The copy still has only the first two versions and lacks the later column, so it was taken
    // before the upgrade.
    SQLite::Database copy(backups[0], SQLite::OPEN_READONLY);
    EXPECT_EQ(recorded_versions(copy),
              (std::vector<std::string>{"0001_initial", "0002_sprint_one"}));
    EXPECT_EQ(count_rows(copy, "projects"), 1);
    EXPECT_FALSE(columns_of(copy, "goals").contains("data_sheet_summary"));
  }

  SQLite::Database connection = db.outside_connection();
  EXPECT_EQ(recorded_versions(connection), kAllVersions);
  EXPECT_TRUE(columns_of(connection, "goals").contains("data_sheet_summary"));
  const auto students = columns_of(connection, "students");
  for (const char* column : {"case_manager_first_name", "case_manager_last_name",
                             "case_manager_phone", "case_manager_email", "case_manager_notes"}) {
    EXPECT_TRUE(students.contains(column)) << column;
  }
  EXPECT_EQ(count_rows(connection, "projects"), 1);
}

TEST(DatabaseMigrations, OlderTablesWithoutVersionRecordsAreCompletedAndKeepTheirRows) {
  DatabaseFolder db;
  {
    // Tables as an early program made them: without the later columns, and without most tables.
    SQLite::Database connection(db.database_path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    // There is no schema_migrations table, so the runner treats all four versions as pending,
    // takes a copy and applies them over the existing tables.
    connection.exec(R"sql(
      CREATE TABLE projects (id VARCHAR(36) NOT NULL PRIMARY KEY, name VARCHAR(200) NOT NULL,
        description TEXT, school_year VARCHAR(20), schema_version VARCHAR(32) NOT NULL,
        app_version VARCHAR(32) NOT NULL, theme_id VARCHAR(36), settings_json JSON NOT NULL,
        archived_at DATETIME, created_at DATETIME DEFAULT CURRENT_TIMESTAMP NOT NULL,
        updated_at DATETIME DEFAULT CURRENT_TIMESTAMP NOT NULL, deleted_at DATETIME);
      CREATE TABLE students (id VARCHAR(36) NOT NULL PRIMARY KEY,
        project_id VARCHAR(36) NOT NULL UNIQUE REFERENCES projects (id) ON DELETE CASCADE,
        first_name VARCHAR(100), last_name VARCHAR(100), grade VARCHAR(32), school VARCHAR(200),
        case_manager VARCHAR(200), iep_start_date DATE, iep_end_date DATE,
        created_at DATETIME DEFAULT CURRENT_TIMESTAMP NOT NULL,
        updated_at DATETIME DEFAULT CURRENT_TIMESTAMP NOT NULL, deleted_at DATETIME);
      CREATE TABLE service_areas (id VARCHAR(36) NOT NULL PRIMARY KEY,
        project_id VARCHAR(36) NOT NULL REFERENCES projects (id) ON DELETE CASCADE,
        name VARCHAR(160) NOT NULL, minutes INTEGER, setting VARCHAR(200), notes TEXT,
        position INTEGER NOT NULL, created_at DATETIME DEFAULT CURRENT_TIMESTAMP NOT NULL,
        updated_at DATETIME DEFAULT CURRENT_TIMESTAMP NOT NULL, deleted_at DATETIME);
      CREATE TABLE goals (id VARCHAR(36) NOT NULL PRIMARY KEY,
        project_id VARCHAR(36) NOT NULL REFERENCES projects (id) ON DELETE CASCADE,
        service_area_id VARCHAR(36) NOT NULL REFERENCES service_areas (id) ON DELETE RESTRICT,
        title VARCHAR(240) NOT NULL, statement TEXT NOT NULL, mastery_criteria TEXT,
        progress_monitoring_method TEXT, notes TEXT, position INTEGER NOT NULL,
        created_at DATETIME DEFAULT CURRENT_TIMESTAMP NOT NULL,
        updated_at DATETIME DEFAULT CURRENT_TIMESTAMP NOT NULL, deleted_at DATETIME);
      INSERT INTO projects (id, name, schema_version, app_version, settings_json)
        VALUES ('p1', 'Early project', '0.1.0', '0.1.0', '{}');
      INSERT INTO students (id, project_id, first_name) VALUES ('s1', 'p1', 'Ada');
      INSERT INTO service_areas (id, project_id, name, position) VALUES ('a1', 'p1', 'Reading', 0);
      INSERT INTO goals (id, project_id, service_area_id, title, statement, position)
        VALUES ('g1', 'p1', 'a1', 'Fluency', 'Reads aloud', 0);
    )sql");
  }

  db.migrate();

  const auto backups = db.backups();
  ASSERT_EQ(backups.size(), 1u);
  expect_backup_named_for(backups[0],
                          "0001_initial-0002_sprint_one-0003_goal_summary-"
                          "0004_case_manager_contact");
  SQLite::Database connection = db.outside_connection();
  EXPECT_EQ(recorded_versions(connection), kAllVersions);
  EXPECT_EQ(count_rows(connection, "sqlite_master WHERE type = 'table'"),
            17);  // with the list's two
  EXPECT_TRUE(columns_of(connection, "projects").contains("default_export_filename"));
  EXPECT_TRUE(columns_of(connection, "service_areas").contains("delivery_model"));
  EXPECT_TRUE(columns_of(connection, "goals").contains("data_sheet_summary"));
  const auto students = columns_of(connection, "students");
  for (const char* column : {"initials", "case_manager_first_name", "case_manager_last_name",
                             "case_manager_phone", "case_manager_email", "case_manager_notes"}) {
    EXPECT_TRUE(students.contains(column)) << column;
  }
  // The old row survives, and the newly added initials column is NULL for it.
  EXPECT_EQ(column_values(connection,
                          "SELECT first_name || '/' || coalesce(initials, 'null') "
                          "FROM students"),
            std::vector<std::string>{"Ada/null"});
  EXPECT_EQ(count_rows(connection, "goals"), 1);
}

TEST(DatabaseMigrations, FileThatIsNotADatabaseIsRefusedAndLeftUntouched) {
  DatabaseFolder db;
  const std::string content(2048, 'x');
  // Two kilobytes of 'x' are not a valid SQLite file, so inspecting it fails.
  std::ofstream(db.database_path, std::ios::binary) << content;
  const auto original_time = age_file(db.database_path);

  EXPECT_EQ(migration_failure(db.options()),
            "Cannot inspect application database before migration: file is not a database");

  std::ifstream file(db.database_path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), content);
  EXPECT_EQ(std::filesystem::last_write_time(db.database_path), original_time);
  // Only the original file may remain in its folder: no journal, copy or other file is left
  // behind.
  std::vector<std::string> data_files;
  for (const auto& entry : std::filesystem::directory_iterator(db.database_path.parent_path())) {
    data_files.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(data_files, std::vector<std::string>{"vellora.sqlite3"});
  EXPECT_FALSE(std::filesystem::exists(db.backups_dir));
}

TEST(DatabaseMigrations, FailedCopyStopsTheStartBeforeAnyChange) {
  DatabaseFolder db;
  db.migrate();
  {
    SQLite::Database connection = db.outside_connection();
    connection.exec("DELETE FROM schema_migrations WHERE version = '0004_case_manager_contact'");
  }
  // A regular file sits where the backups folder would be created, so taking the copy fails.
  std::ofstream(db.backups_dir) << "a file where the backups folder should be";

  EXPECT_NE(migration_failure(db.options()), "");

  SQLite::Database connection = db.outside_connection();
  // 0004_case_manager_contact is still unrecorded, so nothing ran after the failed copy.
  EXPECT_EQ(count_rows(connection, "schema_migrations"), 3);
}

TEST(DatabaseMigrations, FailedUpgradeRollsBackEverythingAndKeepsTheCopy) {
  DatabaseFolder db;
  db.migrate();
  {
    // Only "0001_initial" recorded, and the settings table lost, so writing the version row fails
    // after the other upgrades ran.
    SQLite::Database connection = db.outside_connection();
    connection.exec(
        "DELETE FROM schema_migrations WHERE version <> '0001_initial';"
        "ALTER TABLE service_areas DROP COLUMN delivery_model;"
        "DROP TABLE settings;");
  }

  EXPECT_NE(migration_failure(db.options()).find("no such table: settings"), std::string::npos);

  SQLite::Database connection = db.outside_connection();
  // Only the first version is recorded, and the column the second migration adds is absent again,
  // so all the upgrades rolled back together.
  EXPECT_EQ(recorded_versions(connection), std::vector<std::string>{"0001_initial"});
  EXPECT_FALSE(columns_of(connection, "service_areas").contains("delivery_model"));
  // The copy made before the failed upgrade is left in place.
  EXPECT_EQ(db.backups().size(), 1u);
}

}  // namespace
}  // namespace vellora::database
