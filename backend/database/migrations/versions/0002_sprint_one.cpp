/*
 * Adds three columns that older databases lack. On a database whose tables came from the current
 * schema these columns already exist, so each call changes nothing.
 */
#include "database/migrations/table_info.h"
#include "database/migrations/versions/versions.h"

namespace vellora::database::migrations {

void upgrade_0002_sprint_one(SQLite::Database& connection) {
  add_column_if_missing(connection, "projects", "default_export_filename", "VARCHAR(240)");
  add_column_if_missing(connection, "students", "initials", "VARCHAR(12)");
  add_column_if_missing(connection, "service_areas", "delivery_model", "VARCHAR(32)");
}

}  // namespace vellora::database::migrations
