/*
 * Describes every application table as data and renders it as SQLite statements. build_schema
 * assembles the definitions, most of them through record_table, which wraps a table's own columns
 * in an id key and three time stamps. schema_tables builds the list once and keeps it for the
 * program's life. create_table_statement turns one definition into a CREATE TABLE with named pk_,
 * uq_ and fk_ constraints. create_index_statements adds one ix_ index for each indexed column.
 */
#include "database/schema.h"

#include <utility>

namespace vellora::database {
namespace {

// These type names are written into the SQL as they stand; SQLite derives a type affinity from
// each name rather than enforcing it.
constexpr std::string_view kIdentifier = "VARCHAR(36)";
constexpr std::string_view kText = "TEXT";
constexpr std::string_view kInteger = "INTEGER";
constexpr std::string_view kBoolean = "BOOLEAN";
constexpr std::string_view kDate = "DATE";
constexpr std::string_view kDateTime = "DATETIME";
constexpr std::string_view kJson = "JSON";
// Used as the DEFAULT of created_at and updated_at, so an insert that omits them gets the time of
// the insert.
constexpr std::string_view kCurrentTimestamp = "CURRENT_TIMESTAMP";

// A required reference to a parent row, indexed and deleted with the parent.
ColumnDefinition parent_column(std::string_view name) {
  // The column gets NOT NULL and a plain index, ix_<table>_<name>. The delete rule is not part of
  // the column: it comes from the foreign key that each table lists beside it.
  return {.name = name, .type = kIdentifier, .not_null = true, .index = IndexKind::plain};
}

// A table of records: a UUID primary key first, then the record's own columns, then the creation,
// update and soft-deletion time stamps.
TableDefinition record_table(std::string_view name,
                             const std::vector<ColumnDefinition>& own_columns,
                             std::vector<ForeignKeyDefinition> foreign_keys = {}) {
  // Four columns wrap the caller's own: id first, then created_at, updated_at and deleted_at last,
  // which is why the reserve is the size plus four.
  std::vector<ColumnDefinition> columns;
  columns.reserve(own_columns.size() + 4);
  columns.push_back({.name = "id", .type = kIdentifier, .not_null = true});
  for (const auto& column : own_columns) columns.push_back(column);
  columns.push_back({.name = "created_at",
                     .type = kDateTime,
                     .not_null = true,
                     .server_default = kCurrentTimestamp});
  columns.push_back({.name = "updated_at",
                     .type = kDateTime,
                     .not_null = true,
                     .server_default = kCurrentTimestamp});
  // deleted_at is nullable with no default, so a new row starts with it NULL.
  columns.push_back({.name = "deleted_at", .type = kDateTime});
  // Every table built here takes id alone as its primary key.
  return {.name = name,
          .columns = std::move(columns),
          .primary_key = {"id"},
          .foreign_keys = std::move(foreign_keys)};
}

// Each push_back appends one table. The order of these calls is the order that schema_tables
// returns and the order in which 0001_initial creates the tables.
std::vector<TableDefinition> build_schema() {
  std::vector<TableDefinition> tables;

  // A theme's name is made unique by the uq_themes_name constraint, not by an index.
  tables.push_back(record_table(
      "themes", {
                    {.name = "name", .type = "VARCHAR(160)", .not_null = true, .unique = true},
                    {.name = "is_builtin", .type = kBoolean, .not_null = true},
                    {.name = "tokens_json", .type = kJson, .not_null = true},
                }));

  // theme_id refers to themes with no delete rule, so SQLite's default of no action applies when a
  // referenced theme is deleted while foreign keys are enforced.
  tables.push_back(record_table(
      "projects",
      {
          {.name = "name", .type = "VARCHAR(200)", .not_null = true, .index = IndexKind::plain},
          {.name = "description", .type = kText},
          {.name = "school_year", .type = "VARCHAR(20)", .index = IndexKind::plain},
          {.name = "schema_version", .type = "VARCHAR(32)", .not_null = true},
          {.name = "app_version", .type = "VARCHAR(32)", .not_null = true},
          {.name = "default_export_filename", .type = "VARCHAR(240)"},
          {.name = "theme_id", .type = kIdentifier},
          {.name = "settings_json", .type = kJson, .not_null = true},
          {.name = "archived_at", .type = kDateTime},
      },
      {{.column = "theme_id", .referred_table = "themes"}}));

  // project_id gets a uq_students_project_id constraint on top of its plain index, so a project
  // holds at most one student row.
  ColumnDefinition student_project = parent_column("project_id");
  student_project.unique = true;
  tables.push_back(record_table(
      "students",
      {
          student_project,
          {.name = "first_name", .type = "VARCHAR(100)", .index = IndexKind::plain},
          {.name = "last_name", .type = "VARCHAR(100)", .index = IndexKind::plain},
          {.name = "initials", .type = "VARCHAR(12)"},
          {.name = "grade", .type = "VARCHAR(32)"},
          {.name = "school", .type = "VARCHAR(200)"},
          {.name = "case_manager", .type = "VARCHAR(200)"},
          {.name = "case_manager_first_name", .type = "VARCHAR(100)"},
          {.name = "case_manager_last_name", .type = "VARCHAR(100)"},
          {.name = "case_manager_phone", .type = "VARCHAR(80)"},
          {.name = "case_manager_email", .type = "VARCHAR(200)"},
          {.name = "case_manager_notes", .type = kText},
          {.name = "iep_start_date", .type = kDate},
          {.name = "iep_end_date", .type = kDate},
      },
      {{.column = "project_id", .referred_table = "projects", .on_delete = OnDelete::cascade}}));

  // Unlike in students, project_id is not unique here, so one project may have many service areas.
  tables.push_back(record_table(
      "service_areas",
      {
          parent_column("project_id"),
          {.name = "name", .type = "VARCHAR(160)", .not_null = true, .index = IndexKind::plain},
          {.name = "minutes", .type = kInteger},
          {.name = "setting", .type = "VARCHAR(200)"},
          {.name = "delivery_model", .type = "VARCHAR(32)"},
          {.name = "notes", .type = kText},
          {.name = "position", .type = kInteger, .not_null = true},
      },
      {{.column = "project_id", .referred_table = "projects", .on_delete = OnDelete::cascade}}));

  // Deleting the project removes its goals by cascade. service_area_id gets a NOT NULL plain index
  // from parent_column, just as project_id does.
  tables.push_back(record_table(
      "goals",
      {
          parent_column("project_id"),
          parent_column("service_area_id"),
          {.name = "title", .type = "VARCHAR(240)", .not_null = true, .index = IndexKind::plain},
          {.name = "statement", .type = kText, .not_null = true},
          {.name = "data_sheet_summary", .type = kText},
          {.name = "mastery_criteria", .type = kText},
          {.name = "progress_monitoring_method", .type = kText},
          {.name = "notes", .type = kText},
          {.name = "position", .type = kInteger, .not_null = true},
      },
      {
          {.column = "project_id", .referred_table = "projects", .on_delete = OnDelete::cascade},
          // An area that still has goals cannot be deleted.
          {.column = "service_area_id",
           .referred_table = "service_areas",
           .on_delete = OnDelete::restrict},
      }));

  // configuration_json is required, and a data sheet is tied to goals only through
  // goal_data_sheets rows.
  tables.push_back(record_table(
      "data_sheets",
      {
          parent_column("project_id"),
          {.name = "title", .type = "VARCHAR(240)", .not_null = true, .index = IndexKind::plain},
          {.name = "sheet_type", .type = "VARCHAR(80)", .not_null = true},
          {.name = "configuration_json", .type = kJson, .not_null = true},
      },
      {{.column = "project_id", .referred_table = "projects", .on_delete = OnDelete::cascade}}));

  // The link table has neither an id nor time stamps: the pair is its key.
  tables.push_back({
      .name = "goal_data_sheets",
      .columns = {{.name = "goal_id", .type = kIdentifier, .not_null = true},
                  {.name = "data_sheet_id", .type = kIdentifier, .not_null = true}},
      .primary_key = {"goal_id", "data_sheet_id"},
      .foreign_keys = {{.column = "goal_id",
                        .referred_table = "goals",
                        .on_delete = OnDelete::cascade},
                       {.column = "data_sheet_id",
                        .referred_table = "data_sheets",
                        .on_delete = OnDelete::cascade}},
  });

  // As in students, the unique project_id allows only one at_a_glance row for each project.
  ColumnDefinition glance_project = parent_column("project_id");
  glance_project.unique = true;
  tables.push_back(record_table(
      "at_a_glance",
      {
          glance_project,
          {.name = "sections_json", .type = kJson, .not_null = true},
      },
      {{.column = "project_id", .referred_table = "projects", .on_delete = OnDelete::cascade}}));

  // Packet versions cascade from their project, and exports and pages cascade from packet versions
  // in turn.
  tables.push_back(record_table(
      "packet_versions",
      {
          parent_column("project_id"),
          {.name = "name", .type = "VARCHAR(200)", .not_null = true, .index = IndexKind::plain},
          {.name = "audience", .type = "VARCHAR(120)", .not_null = true},
          {.name = "settings_json", .type = kJson, .not_null = true},
      },
      {{.column = "project_id", .referred_table = "projects", .on_delete = OnDelete::cascade}}));

  // content_hash has a plain index, not a unique one, so two exports may share a hash.
  tables.push_back(
      record_table("exports",
                   {
                       parent_column("packet_version_id"),
                       {.name = "format", .type = "VARCHAR(32)", .not_null = true},
                       {.name = "relative_path", .type = "VARCHAR(1024)", .not_null = true},
                       {.name = "content_hash",
                        .type = "VARCHAR(128)",
                        .not_null = true,
                        .index = IndexKind::plain},
                       {.name = "generated_at", .type = kDateTime, .not_null = true},
                       {.name = "metadata_json", .type = kJson, .not_null = true},
                   },
                   {{.column = "packet_version_id",
                     .referred_table = "packet_versions",
                     .on_delete = OnDelete::cascade}}));

  tables.push_back(record_table("pages",
                                {
                                    parent_column("packet_version_id"),
                                    {.name = "page_type", .type = "VARCHAR(120)", .not_null = true},
                                    {.name = "title", .type = "VARCHAR(240)"},
                                    {.name = "position", .type = kInteger, .not_null = true},
                                    {.name = "layout_json", .type = kJson, .not_null = true},
                                },
                                {{.column = "packet_version_id",
                                  .referred_table = "packet_versions",
                                  .on_delete = OnDelete::cascade}}));

  // Deleting a project reaches components through three cascades: project, packet version, page.
  // source_id is indexed but has no foreign key, so nothing checks the row it names and it is not
  // cleared when that row is deleted.
  tables.push_back(record_table(
      "components",
      {
          parent_column("page_id"),
          {.name = "component_type", .type = "VARCHAR(120)", .not_null = true},
          {.name = "source_type", .type = "VARCHAR(120)"},
          {.name = "source_id", .type = kIdentifier, .index = IndexKind::plain},
          {.name = "position", .type = kInteger, .not_null = true},
          {.name = "presentation_json", .type = kJson, .not_null = true},
      },
      {{.column = "page_id", .referred_table = "pages", .on_delete = OnDelete::cascade}}));

  // checksum has a plain index, not a unique one, so two assets may share a checksum.
  tables.push_back(record_table(
      "assets",
      {
          parent_column("project_id"),
          {.name = "name", .type = "VARCHAR(240)", .not_null = true},
          {.name = "media_type", .type = "VARCHAR(160)", .not_null = true},
          {.name = "relative_path", .type = "VARCHAR(1024)", .not_null = true},
          {.name = "size_bytes", .type = kInteger, .not_null = true},
          {.name = "checksum", .type = "VARCHAR(128)", .not_null = true, .index = IndexKind::plain},
          {.name = "metadata_json", .type = kJson, .not_null = true},
      },
      {{.column = "project_id", .referred_table = "projects", .on_delete = OnDelete::cascade}}));

  // Written only by the migration runner, which sets both time stamps itself.
  tables.push_back({
      .name = "settings",
      .columns =
          {{.name = "id", .type = kIdentifier, .not_null = true},
           {.name = "key", .type = "VARCHAR(200)", .not_null = true, .index = IndexKind::unique},
           {.name = "value_json", .type = kJson, .not_null = true},
           {.name = "created_at", .type = kDateTime, .not_null = true},
           {.name = "updated_at", .type = kDateTime, .not_null = true}},
      .primary_key = {"id"},
      .foreign_keys = {},
  });

  return tables;
}

// OnDelete::none falls out of the switch into an empty view, so the foreign key gets no clause and
// SQLite's default of NO ACTION applies.
std::string_view on_delete_clause(OnDelete rule) {
  switch (rule) {
    case OnDelete::cascade:
      return " ON DELETE CASCADE";
    case OnDelete::restrict:
      return " ON DELETE RESTRICT";
    case OnDelete::none:
      break;
  }
  return {};
}

// Separates names with a comma and a space: goal_id and data_sheet_id give "goal_id,
// data_sheet_id". An empty list gives an empty string.
std::string joined(const std::vector<std::string_view>& names) {
  std::string text;
  for (const auto name : names) {
    if (!text.empty()) text += ", ";
    text += name;
  }
  return text;
}

}  // namespace

// The static local is built on the first call only; later calls return the same vector, which
// lives until the program ends.
const std::vector<TableDefinition>& schema_tables() {
  static const std::vector<TableDefinition> tables = build_schema();
  return tables;
}

std::string create_table_statement(const TableDefinition& table) {
  const std::string table_name(table.name);
  std::vector<std::string> lines;
  for (const auto& column : table.columns) {
    // Each column line reads name, type, DEFAULT, then NOT NULL, so created_at becomes created_at
    // DATETIME DEFAULT CURRENT_TIMESTAMP NOT NULL.
    std::string line = std::string(column.name) + " " + std::string(column.type);
    if (!column.server_default.empty()) line += " DEFAULT " + std::string(column.server_default);
    if (column.not_null) line += " NOT NULL";
    lines.push_back(std::move(line));
  }
  // For goal_data_sheets this gives CONSTRAINT pk_goal_data_sheets PRIMARY KEY (goal_id,
  // data_sheet_id).
  lines.push_back("CONSTRAINT pk_" + table_name + " PRIMARY KEY (" + joined(table.primary_key) +
                  ")");
  // Each unique constraint is a separate line after the key, for example CONSTRAINT uq_themes_name
  // UNIQUE (name).
  for (const auto& column : table.columns) {
    if (!column.unique) continue;
    const std::string column_name(column.name);
    lines.push_back("CONSTRAINT uq_" + table_name + "_" + column_name + " UNIQUE (" + column_name +
                    ")");
  }
  for (const auto& key : table.foreign_keys) {
    const std::string column_name(key.column);
    const std::string referred(key.referred_table);
    // The constraint name joins table, column and referred table, so the goals area key becomes
    // CONSTRAINT fk_goals_service_area_id_service_areas FOREIGN KEY(service_area_id) REFERENCES
    // service_areas (id) ON DELETE RESTRICT.
    lines.push_back("CONSTRAINT fk_" + table_name + "_" + column_name + "_" + referred +
                    " FOREIGN KEY(" + column_name + ") REFERENCES " + referred + " (id)" +
                    std::string(on_delete_clause(key.on_delete)));
  }

  // The statement has no IF NOT EXISTS, so it fails on an existing table; this is why 0001_initial
  // checks table_exists first.
  std::string statement = "CREATE TABLE " + table_name + " (\n";
  for (std::size_t index = 0; index < lines.size(); ++index) {
    // Each line is tab-indented and ends in a comma except the last, since a trailing comma before
    // the closing parenthesis is not valid SQL.
    statement += "\t" + lines[index] + (index + 1 < lines.size() ? ",\n" : "\n");
  }
  statement += ")";
  return statement;
}

std::vector<std::string> create_index_statements(const TableDefinition& table) {
  const std::string table_name(table.name);
  std::vector<std::string> statements;
  for (const auto& column : table.columns) {
    if (column.index == IndexKind::none) continue;
    const std::string column_name(column.name);
    // Only columns whose IndexKind is not none yield a statement. projects.name gives CREATE INDEX
    // ix_projects_name ON projects (name), and settings.key gives CREATE UNIQUE INDEX
    // ix_settings_key ON settings (key).
    statements.push_back(
        std::string(column.index == IndexKind::unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") +
        "ix_" + table_name + "_" + column_name + " ON " + table_name + " (" + column_name + ")");
  }
  return statements;
}

}  // namespace vellora::database
