/*
 * Adds the nullable goals.data_sheet_summary column when it is absent; a rerun or a newer database
 * is left unchanged.
 */
#include "database/migrations/table_info.h"
#include "database/migrations/versions/versions.h"

namespace vellora::database::migrations {

void upgrade_0003_goal_summary(SQLite::Database& connection) {
  add_column_if_missing(connection, "goals", "data_sheet_summary", "TEXT");
}

}  // namespace vellora::database::migrations
