/*
 * Adds the five case-manager contact columns to students, checking each one on its own, so a
 * database holding only some of them gets just the rest. All five are nullable with no default, so
 * existing students read them as NULL.
 */
#include "database/migrations/table_info.h"
#include "database/migrations/versions/versions.h"

namespace vellora::database::migrations {

void upgrade_0004_case_manager_contact(SQLite::Database& connection) {
  add_column_if_missing(connection, "students", "case_manager_first_name", "VARCHAR(100)");
  add_column_if_missing(connection, "students", "case_manager_last_name", "VARCHAR(100)");
  add_column_if_missing(connection, "students", "case_manager_phone", "VARCHAR(80)");
  add_column_if_missing(connection, "students", "case_manager_email", "VARCHAR(200)");
  add_column_if_missing(connection, "students", "case_manager_notes", "TEXT");
}

}  // namespace vellora::database::migrations
