/*
 * Brings a database file up to date in two phases. First, run_migrations inspects an existing,
 * non-empty file with a plain connection and, when versions are pending, copies the file to the
 * backups folder. Only then does upgrade open the engine and, inside one transaction, create
 * schema_migrations and run each missing migration in all_migrations order, recording each one. It
 * then writes the schema-version setting and creates the list-entry tables. The commit comes last,
 * so a throw at any earlier step commits nothing.
 */
#include "database/migrations/runner.h"

#include <SQLiteCpp/Statement.h>
#include <fmt/chrono.h>
#include <fmt/format.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <vector>

#include "database/connection_pool.h"
#include "database/database_copy.h"
#include "database/engine.h"
#include "database/list_entry_tables.h"
#include "database/migrations/migrations.h"
#include "database/migrations/table_info.h"

namespace vellora::database {
namespace {

constexpr std::string_view kMigrationsTable = "schema_migrations";
constexpr std::string_view kCreateMigrationsTable =
    "CREATE TABLE IF NOT EXISTS schema_migrations ("
    "version VARCHAR(64) PRIMARY KEY, "
    "applied_at DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP)";
constexpr std::string_view kSchemaVersionSettingId = "schema-version";
constexpr std::string_view kSchemaVersionSettingKey = "database.schema_version";
constexpr std::string_view kInspectionFailure =
    "Cannot inspect application database before migration: ";
constexpr std::string_view kBackupPrefix = "vellora-before-";
constexpr std::string_view kBackupExtension = ".sqlite3";
constexpr int kMicrosecondDigits = 6;

// A database without schema_migrations, such as a new empty file, yields an empty set, so every
// version counts as pending.
std::set<std::string> applied_versions(SQLite::Database& connection) {
  std::set<std::string> versions;
  if (!migrations::table_exists(connection, kMigrationsTable)) return versions;
  SQLite::Statement query(connection, "SELECT version FROM schema_migrations");
  while (query.executeStep()) versions.insert(query.getColumn(0).getString());
  return versions;
}

// Keeps the all_migrations order: with 0001 and 0002 applied, the result is 0003_goal_summary
// followed by 0004_case_manager_contact.
std::vector<std::string> pending_versions(const std::set<std::string>& applied) {
  std::vector<std::string> pending;
  for (const auto& migration : migrations::all_migrations()) {
    if (!applied.contains(std::string(migration.version))) {
      pending.emplace_back(migration.version);
    }
  }
  return pending;
}

// exists is tested first because file_size throws for a missing file. A missing or zero-byte file
// skips both inspection and backup and goes straight to upgrade.
bool has_content(const std::filesystem::path& database_path) {
  return std::filesystem::exists(database_path) && std::filesystem::file_size(database_path) > 0;
}

// The versions an existing file still lacks, read with a plain connection so that an unreadable
// file is refused before anything touches it.
std::vector<std::string> pending_versions_of_existing_file(const std::filesystem::path& path) {
  try {
    SQLite::Database connection = detail::open_plain_connection(path);
    // Opening is lazy: only a read shows whether the file is a database at all.
    SQLite::Statement first_read(connection, "SELECT count(*) FROM sqlite_master");
    first_read.executeStep();
    return pending_versions(applied_versions(connection));
  } catch (const SQLite::Exception& error) {
    // Only database errors get the prefix. The plain connection is closed when the try block ends,
    // before upgrade opens its own connection.
    throw std::runtime_error(std::string(kInspectionFailure) + error.what());
  }
}

// Year, month, day, "T", hour, minute, second, microseconds and "Z", in UTC.
std::string utc_stamp(std::chrono::system_clock::time_point now) {
  // Splits the time into whole seconds and the remainder. For 12:00:05.0421 this gives 12:00:05
  // and 42100 microseconds; {:0{}d} with kMicrosecondDigits pads the microseconds to 042100, so
  // the stamp ends in T120005042100Z.
  const auto seconds = std::chrono::floor<std::chrono::seconds>(now);
  const auto microseconds =
      std::chrono::duration_cast<std::chrono::microseconds>(now - seconds).count();
  return fmt::format("{:%Y%m%dT%H%M%S}{:0{}d}Z",
                     fmt::gmtime(std::chrono::system_clock::to_time_t(seconds)), microseconds,
                     kMicrosecondDigits);
}

void copy_before_migration(const MigrationOptions& options,
                           const std::vector<std::string>& pending) {
  // Joins the pending versions with hyphens, then appends the stamp. Pending 0003_goal_summary and
  // 0004_case_manager_contact give
  // vellora-before-0003_goal_summary-0004_case_manager_contact-<stamp>.sqlite3, so the name
  // records which upgrade the copy came before.
  std::string name(kBackupPrefix);
  for (std::size_t index = 0; index < pending.size(); ++index) {
    if (index > 0) name += "-";
    name += pending[index];
  }
  name.append("-").append(utc_stamp(std::chrono::system_clock::now())).append(kBackupExtension);
  // On a first backup the folder may not exist yet; create_directories makes it, along with any
  // missing parents.
  std::filesystem::create_directories(options.backups_dir);
  copy_database_file(options.database_path, options.backups_dir / name);
}

// Inserted once; on later starts only the value and the update time change.
void write_schema_version(SQLite::Database& connection, const std::string& schema_version) {
  // The setting holds JSON, so the version text is stored as a quoted JSON string, with any quotes
  // inside it escaped.
  const std::string value_json = nlohmann::json(schema_version).dump();
  SQLite::Statement update(connection,
                           "UPDATE settings SET value_json = ?, updated_at = CURRENT_TIMESTAMP "
                           "WHERE key = ?");
  update.bind(1, value_json);
  update.bind(2, std::string(kSchemaVersionSettingKey));
  // exec returns the number of rows changed; zero means no row with this key exists yet, so the
  // insert below runs.
  if (update.exec() > 0) return;
  SQLite::Statement insert(connection,
                           "INSERT INTO settings (id, key, value_json, created_at, updated_at) "
                           "VALUES (?, ?, ?, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP)");
  insert.bind(1, std::string(kSchemaVersionSettingId));
  insert.bind(2, std::string(kSchemaVersionSettingKey));
  insert.bind(3, value_json);
  insert.exec();
}

void upgrade(const MigrationOptions& options) {
  Engine engine(options.database_path);
  Session session = engine.session();
  Transaction transaction = session.begin_immediate();
  SQLite::Database& connection = session.connection();
  // Created before applied_versions reads it, so a new file gets the table while an existing file
  // keeps its rows.
  connection.exec(std::string(kCreateMigrationsTable));
  const std::set<std::string> applied = applied_versions(connection);
  // Prepared once, outside the loop; the reset after each exec lets the next version be bound to
  // the same statement.
  SQLite::Statement record(connection, "INSERT INTO schema_migrations (version) VALUES (?)");
  for (const auto& migration : migrations::all_migrations()) {
    const std::string version(migration.version);
    if (applied.contains(version)) continue;
    migration.upgrade(connection);
    record.bind(1, version);
    record.exec();
    record.reset();
  }
  // Written on every start, even when no version was pending.
  write_schema_version(connection, options.schema_version);
  // Derived from the tables above, so not a schema version of its own; made in the same
  // transaction so that no start sees the schema without it.
  create_list_entry_tables(connection);
  transaction.commit();
}

}  // namespace

void run_migrations(const MigrationOptions& options) {
  // Inspection and copy both finish before upgrade opens the engine, so the backup holds the file
  // as it was before any change.
  if (has_content(options.database_path)) {
    const std::vector<std::string> pending =
        pending_versions_of_existing_file(options.database_path);
    if (!pending.empty()) copy_before_migration(options, pending);
  }
  upgrade(options);
}

}  // namespace vellora::database
