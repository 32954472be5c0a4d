// The schema that a new database gets, checked against the expected tables, columns, constraint
// names, indexes and delete rules as SQLite reports them.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

#include "database/ids.h"
#include "database_test_support.h"

namespace vellora::database {
namespace {

using testing::column_values;
using testing::DatabaseFolder;

// "name TYPE", then " NN" when NOT NULL and " = default" when the database has a default.
using ColumnList = std::vector<std::string>;

// Adds the columns every record table shares: id goes first and the timestamps and deleted_at go
// last, the order in which the table declares them. For example, at_a_glance becomes id,
// project_id, sections_json, created_at, updated_at, deleted_at. The goal_data_sheets, settings
// and schema_migrations tables are listed without it because they lack some or all of these
// columns.
ColumnList record_columns(ColumnList own) {
  own.insert(own.begin(), "id VARCHAR(36) NN");
  own.push_back("created_at DATETIME NN = CURRENT_TIMESTAMP");
  own.push_back("updated_at DATETIME NN = CURRENT_TIMESTAMP");
  own.push_back("deleted_at DATETIME");
  return own;
}

// The map is built once, on first call, and its tables are visited in name order. Each list must
// match the declared column order exactly, since the lists are compared as vectors rather than as
// sets.
const std::map<std::string, ColumnList>& expected_columns() {
  static const std::map<std::string, ColumnList> tables = {
      {"projects",
       record_columns({"name VARCHAR(200) NN", "description TEXT", "school_year VARCHAR(20)",
                       "schema_version VARCHAR(32) NN", "app_version VARCHAR(32) NN",
                       "default_export_filename VARCHAR(240)", "theme_id VARCHAR(36)",
                       "settings_json JSON NN", "archived_at DATETIME"})},
      {"students",
       record_columns({"project_id VARCHAR(36) NN", "first_name VARCHAR(100)",
                       "last_name VARCHAR(100)", "initials VARCHAR(12)", "grade VARCHAR(32)",
                       "school VARCHAR(200)", "case_manager VARCHAR(200)",
                       "case_manager_first_name VARCHAR(100)",
                       "case_manager_last_name VARCHAR(100)", "case_manager_phone VARCHAR(80)",
                       "case_manager_email VARCHAR(200)", "case_manager_notes TEXT",
                       "iep_start_date DATE", "iep_end_date DATE"})},
      {"service_areas",
       record_columns({"project_id VARCHAR(36) NN", "name VARCHAR(160) NN", "minutes INTEGER",
                       "setting VARCHAR(200)", "delivery_model VARCHAR(32)", "notes TEXT",
                       "position INTEGER NN"})},
      {"goals",
       record_columns({"project_id VARCHAR(36) NN", "service_area_id VARCHAR(36) NN",
                       "title VARCHAR(240) NN", "statement TEXT NN", "data_sheet_summary TEXT",
                       "mastery_criteria TEXT", "progress_monitoring_method TEXT", "notes TEXT",
                       "position INTEGER NN"})},
      {"goal_data_sheets", {"goal_id VARCHAR(36) NN", "data_sheet_id VARCHAR(36) NN"}},
      {"at_a_glance", record_columns({"project_id VARCHAR(36) NN", "sections_json JSON NN"})},
      {"data_sheets", record_columns({"project_id VARCHAR(36) NN", "title VARCHAR(240) NN",
                                      "sheet_type VARCHAR(80) NN", "configuration_json JSON NN"})},
      {"packet_versions", record_columns({"project_id VARCHAR(36) NN", "name VARCHAR(200) NN",
                                          "audience VARCHAR(120) NN", "settings_json JSON NN"})},
      {"exports", record_columns({"packet_version_id VARCHAR(36) NN", "format VARCHAR(32) NN",
                                  "relative_path VARCHAR(1024) NN", "content_hash VARCHAR(128) NN",
                                  "generated_at DATETIME NN", "metadata_json JSON NN"})},
      {"pages",
       record_columns({"packet_version_id VARCHAR(36) NN", "page_type VARCHAR(120) NN",
                       "title VARCHAR(240)", "position INTEGER NN", "layout_json JSON NN"})},
      {"components", record_columns({"page_id VARCHAR(36) NN", "component_type VARCHAR(120) NN",
                                     "source_type VARCHAR(120)", "source_id VARCHAR(36)",
                                     "position INTEGER NN", "presentation_json JSON NN"})},
      {"assets", record_columns({"project_id VARCHAR(36) NN", "name VARCHAR(240) NN",
                                 "media_type VARCHAR(160) NN", "relative_path VARCHAR(1024) NN",
                                 "size_bytes INTEGER NN", "checksum VARCHAR(128) NN",
                                 "metadata_json JSON NN"})},
      {"themes",
       record_columns({"name VARCHAR(160) NN", "is_builtin BOOLEAN NN", "tokens_json JSON NN"})},
      {"settings",
       {"id VARCHAR(36) NN", "key VARCHAR(200) NN", "value_json JSON NN", "created_at DATETIME NN",
        "updated_at DATETIME NN"}},
      {"schema_migrations", {"version VARCHAR(64)", "applied_at DATETIME NN = CURRENT_TIMESTAMP"}},
  };
  return tables;
}

ColumnList actual_columns(SQLite::Database& connection, const std::string& table) {
  SQLite::Statement query(connection,
                          "SELECT name, type, \"notnull\", dflt_value FROM pragma_table_info(?)");
  query.bind(1, table);
  ColumnList columns;
  while (query.executeStep()) {
    // The type is the text as declared, such as VARCHAR(36), not SQLite's storage class.
    std::string column = query.getColumn(0).getString() + " " + query.getColumn(1).getString();
    // notnull is 1 for a NOT NULL column and 0 otherwise.
    if (query.getColumn(2).getInt() != 0) column += " NN";
    // dflt_value is the default's SQL text, so CURRENT_TIMESTAMP appears bare; a quoted literal
    // default would keep its quotes.
    if (!query.getColumn(3).isNull()) column += " = " + query.getColumn(3).getString();
    columns.push_back(column);
  }
  return columns;
}

// "index table(column)", with " UNIQUE" for a unique index.
std::set<std::string> actual_indexes(SQLite::Database& connection) {
  // Joins every table with its index list and each index's columns. Origin 'c' keeps only indexes
  // made by CREATE INDEX and leaves out those SQLite makes for UNIQUE and PRIMARY KEY constraints.
  // A multi-column index would give one string per column.
  const auto indexes = column_values(connection,
                                     "SELECT il.name || ' ' || m.name || '(' || ii.name || ')' || "
                                     "CASE WHEN il.\"unique\" THEN ' UNIQUE' ELSE '' END "
                                     "FROM sqlite_master m, pragma_index_list(m.name) il, "
                                     "pragma_index_info(il.name) ii "
                                     "WHERE m.type = 'table' AND il.origin = 'c'");
  // Putting the strings in a set drops their order, so the comparison ignores the order SQLite
  // lists them in.
  return {indexes.begin(), indexes.end()};
}

TEST(DatabaseSchema, NewDatabaseHasEveryTableColumnAndNullRule) {
  DatabaseFolder db;
  db.migrate();
  SQLite::Database connection = db.outside_connection();

  // The expected table names come from the same map that drives the column check. A table added to
  // the map is therefore both checked column by column and expected to exist.
  std::set<std::string> expected_tables;
  for (const auto& [table, columns] : expected_columns()) {
    expected_tables.insert(table);
    // Streaming the table name names the table whose column list differs when the check fails.
    EXPECT_EQ(actual_columns(connection, table), columns) << table;
  }
  // Beside the schema: the project list's entries, derived from it.
  expected_tables.insert({"project_list_entries", "project_list_stale"});
  // The set comparison fails on an extra table as well as a missing one. Any table created beside
  // the schema must be added above.
  const auto tables =
      column_values(connection, "SELECT name FROM sqlite_master WHERE type = 'table'");
  EXPECT_EQ(std::set<std::string>(tables.begin(), tables.end()), expected_tables);
}

TEST(DatabaseSchema, IndexesAndUniqueConstraintsFollowTheNamingConvention) {
  DatabaseFolder db;
  db.migrate();
  SQLite::Database connection = db.outside_connection();

  // Every plain index follows ix_<table>_<column> and covers one column. Only settings.key is both
  // indexed this way and unique.
  const std::set<std::string> expected_indexes = {
      "ix_projects_name projects(name)",
      "ix_projects_school_year projects(school_year)",
      "ix_students_project_id students(project_id)",
      "ix_students_first_name students(first_name)",
      "ix_students_last_name students(last_name)",
      "ix_service_areas_project_id service_areas(project_id)",
      "ix_service_areas_name service_areas(name)",
      "ix_goals_project_id goals(project_id)",
      "ix_goals_service_area_id goals(service_area_id)",
      "ix_goals_title goals(title)",
      "ix_at_a_glance_project_id at_a_glance(project_id)",
      "ix_data_sheets_project_id data_sheets(project_id)",
      "ix_data_sheets_title data_sheets(title)",
      "ix_packet_versions_project_id packet_versions(project_id)",
      "ix_packet_versions_name packet_versions(name)",
      "ix_exports_packet_version_id exports(packet_version_id)",
      "ix_exports_content_hash exports(content_hash)",
      "ix_pages_packet_version_id pages(packet_version_id)",
      "ix_components_page_id components(page_id)",
      "ix_components_source_id components(source_id)",
      "ix_assets_project_id assets(project_id)",
      "ix_assets_checksum assets(checksum)",
      "ix_settings_key settings(key) UNIQUE",
  };
  // Exact equality, so an index the migrations add but this list lacks fails the test too.
  EXPECT_EQ(actual_indexes(connection), expected_indexes);

  // Unique constraints (origin 'u'), by table and column.
  const auto unique = column_values(connection,
                                    "SELECT m.name || '(' || ii.name || ')' FROM sqlite_master m, "
                                    "pragma_index_list(m.name) il, pragma_index_info(il.name) ii "
                                    "WHERE m.type = 'table' AND il.origin = 'u'");
  // Only three columns carry a UNIQUE constraint. Their constraint names are not visible here and
  // are checked from the stored SQL below.
  EXPECT_EQ(
      std::set<std::string>(unique.begin(), unique.end()),
      (std::set<std::string>{"students(project_id)", "at_a_glance(project_id)", "themes(name)"}));
}

TEST(DatabaseSchema, ForeignKeysHaveTheirNamesAndDeleteRules) {
  DatabaseFolder db;
  db.migrate();
  SQLite::Database connection = db.outside_connection();

  // Builds "table.column -> parent.column RULE" for every foreign key. SQLite reports NO ACTION
  // when a key declares no ON DELETE rule, which is why projects.theme_id shows it.
  const auto keys = column_values(
      connection,
      "SELECT m.name || '.' || fk.\"from\" || ' -> ' || fk.\"table\" || '.' || fk.\"to\" || ' ' || "
      "fk.on_delete FROM sqlite_master m, pragma_foreign_key_list(m.name) fk "
      "WHERE m.type = 'table'");
  // The RESTRICT rule on goals.service_area_id keeps a service area from being deleted while goals
  // point at it. Every other key cascades from its parent.
  EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()),
            (std::set<std::string>{
                "projects.theme_id -> themes.id NO ACTION",
                "students.project_id -> projects.id CASCADE",
                "service_areas.project_id -> projects.id CASCADE",
                "goals.project_id -> projects.id CASCADE",
                "goals.service_area_id -> service_areas.id RESTRICT",
                "goal_data_sheets.goal_id -> goals.id CASCADE",
                "goal_data_sheets.data_sheet_id -> data_sheets.id CASCADE",
                "at_a_glance.project_id -> projects.id CASCADE",
                "data_sheets.project_id -> projects.id CASCADE",
                "packet_versions.project_id -> projects.id CASCADE",
                "exports.packet_version_id -> packet_versions.id CASCADE",
                "pages.packet_version_id -> packet_versions.id CASCADE",
                "components.page_id -> pages.id CASCADE",
                "assets.project_id -> projects.id CASCADE",
                // The project list's entries go with their project.
                "project_list_entries.project_id -> projects.id CASCADE",
            }));

  // SQLite reports no constraint names, so they are read from the stored statements.
  std::set<std::string> names;
  // A name is found only when written bare after CONSTRAINT; \w+ cannot begin at a quote.
  const std::regex constraint_name(R"(CONSTRAINT (\w+))");
  for (const auto& sql :
       column_values(connection, "SELECT sql FROM sqlite_master WHERE type = 'table'")) {
    for (std::sregex_iterator it(sql.begin(), sql.end(), constraint_name), end; it != end; ++it) {
      // Capture group 1 is the name alone, without the CONSTRAINT keyword.
      names.insert((*it)[1]);
    }
  }
  // Names follow uq_<table>_<column> and fk_<table>_<column>_<parent>, plus pk_goal_data_sheets
  // for the link table's composite key.
  std::set<std::string> expected = {
      "uq_students_project_id",
      "uq_at_a_glance_project_id",
      "uq_themes_name",
      "pk_goal_data_sheets",
      "fk_projects_theme_id_themes",
      "fk_students_project_id_projects",
      "fk_service_areas_project_id_projects",
      "fk_goals_project_id_projects",
      "fk_goals_service_area_id_service_areas",
      "fk_goal_data_sheets_goal_id_goals",
      "fk_goal_data_sheets_data_sheet_id_data_sheets",
      "fk_at_a_glance_project_id_projects",
      "fk_data_sheets_project_id_projects",
      "fk_packet_versions_project_id_projects",
      "fk_exports_packet_version_id_packet_versions",
      "fk_pages_packet_version_id_packet_versions",
      "fk_components_page_id_pages",
      "fk_assets_project_id_projects",
  };
  // Adds pk_<table> for each mapped table, so "projects" gives "pk_projects". The two skipped
  // tables have no such name: goal_data_sheets' key is named above, and schema_migrations has
  // none. The project-list tables are read from sqlite_master but are absent from the map, so any
  // name they declared would fail the equality below.
  for (const auto& [table, columns] : expected_columns()) {
    if (table != "goal_data_sheets" && table != "schema_migrations") expected.insert("pk_" + table);
  }
  EXPECT_EQ(names, expected);
}

TEST(DatabaseIds, NewIdIsARandomVersionFourUuid) {
  // Lowercase hex only; the third group must start with the version digit 4 and the fourth with a
  // variant digit of 8, 9, a or b.
  const std::regex uuid4("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  std::set<std::string> seen;
  // regex_match must match the whole id, so surrounding text or uppercase fails.
  for (int attempt = 0; attempt < 64; ++attempt) {
    const std::string id = new_id();
    EXPECT_TRUE(std::regex_match(id, uuid4)) << id;
    seen.insert(id);
  }
  // Sixty-four distinct entries in the set means no id repeated within the run.
  EXPECT_EQ(seen.size(), 64u);
}

}  // namespace
}  // namespace vellora::database
