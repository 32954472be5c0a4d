/*
 * Keeps a set of stale project ids in step with every write to the rows a project's list entry is
 * built from. create_list_entry_tables creates both tables, then installs AFTER triggers on
 * projects, on each table in kProjectChildTables and on goal_data_sheets, and each trigger inserts
 * the affected project ids into project_list_stale. It then marks the projects that have no entry.
 * The helpers above it only build the SQL text of those triggers. Every statement uses IF NOT
 * EXISTS or INSERT OR IGNORE, so repeating the whole function on each start adds nothing twice.
 */
#include "database/list_entry_tables.h"

#include <fmt/format.h>

#include <string>

namespace vellora::database {
namespace {

// The tables of which every row belongs to one project by its project_id column.
constexpr std::string_view kProjectChildTables[] = {"students", "service_areas", "goals",
                                                    "at_a_glance", "data_sheets"};

// The stale mark has no foreign key: a trigger fires while its project's own delete cascades.
constexpr std::string_view kCreateTables[] = {
    "CREATE TABLE IF NOT EXISTS project_list_stale (project_id VARCHAR(36) PRIMARY KEY)",
    "CREATE TABLE IF NOT EXISTS project_list_entries ("
    "project_id VARCHAR(36) NOT NULL PRIMARY KEY REFERENCES projects (id) ON DELETE CASCADE, "
    "student_name TEXT NOT NULL, grade TEXT NOT NULL, case_manager TEXT NOT NULL, "
    "service_areas BLOB NOT NULL, theme_id TEXT, student_setup_complete INTEGER NOT NULL, "
    "goals_complete INTEGER NOT NULL, at_a_glance_complete INTEGER NOT NULL, "
    "data_sheets INTEGER NOT NULL) WITHOUT ROWID",
};

// The argument is an SQL expression that the trigger evaluates, such as NEW.id, not a value. OR
// IGNORE against the primary key keeps one row however often a project is marked. The trailing
// semicolon lets several marks be joined into one trigger body.
std::string mark(std::string_view project_id) {
  return fmt::format("INSERT OR IGNORE INTO project_list_stale (project_id) VALUES ({});",
                     project_id);
}

// For example, trigger("goals_delete", "DELETE ON goals", body) creates list_stale_goals_delete.
// IF NOT EXISTS leaves any existing trigger of that name exactly as it is.
std::string trigger(std::string_view name, std::string_view event, std::string_view body) {
  return fmt::format("CREATE TRIGGER IF NOT EXISTS list_stale_{} AFTER {} BEGIN {} END", name,
                     event, body);
}

// A link row marks the projects of its goal and of its data sheet.
std::string link_marks(std::string_view row) {
  // {0} is NEW or OLD and is used twice. A goal_id or data_sheet_id that matches no row selects
  // nothing, so nothing is marked for that side.
  return fmt::format(
      "INSERT OR IGNORE INTO project_list_stale (project_id) SELECT project_id FROM goals WHERE "
      "id = {0}.goal_id; INSERT OR IGNORE INTO project_list_stale (project_id) SELECT project_id "
      "FROM data_sheets WHERE id = {0}.data_sheet_id;",
      row);
}

}  // namespace

void create_list_entry_tables(SQLite::Database& connection) {
  for (std::string_view statement : kCreateTables) connection.exec(std::string(statement));
  connection.exec(trigger("projects_insert", "INSERT ON projects", mark("NEW.id")));
  // Only a change to settings_json marks the project; updates to other project columns do not.
  connection.exec(
      trigger("projects_update", "UPDATE OF settings_json ON projects", mark("NEW.id")));
  for (std::string_view table : kProjectChildTables) {
    connection.exec(trigger(fmt::format("{}_insert", table), fmt::format("INSERT ON {}", table),
                            mark("NEW.project_id")));
    connection.exec(trigger(fmt::format("{}_update", table), fmt::format("UPDATE ON {}", table),
                            mark("OLD.project_id") + mark("NEW.project_id")));
    connection.exec(trigger(fmt::format("{}_delete", table), fmt::format("DELETE ON {}", table),
                            mark("OLD.project_id")));
  }
  connection.exec(
      trigger("goal_data_sheets_insert", "INSERT ON goal_data_sheets", link_marks("NEW")));
  connection.exec(trigger("goal_data_sheets_update", "UPDATE ON goal_data_sheets",
                          link_marks("OLD") + link_marks("NEW")));
  connection.exec(
      trigger("goal_data_sheets_delete", "DELETE ON goal_data_sheets", link_marks("OLD")));
  connection.exec(
      "INSERT OR IGNORE INTO project_list_stale (project_id) SELECT id FROM projects WHERE id NOT "
      "IN (SELECT project_id FROM project_list_entries)");
}

}  // namespace vellora::database
