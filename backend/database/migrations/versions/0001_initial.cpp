/*
 * Creates each schema table that is absent, in schema_tables order, along with its indexes. A
 * table that is already present is skipped whole, indexes included, so columns added to it later
 * need their own versions.
 */
#include "database/migrations/table_info.h"
#include "database/migrations/versions/versions.h"
#include "database/schema.h"

namespace vellora::database::migrations {

void upgrade_0001_initial(SQLite::Database& connection) {
  for (const auto& table : schema_tables()) {
    if (table_exists(connection, table.name)) continue;
    connection.exec(create_table_statement(table));
    for (const auto& index : create_index_statements(table)) connection.exec(index);
  }
}

}  // namespace vellora::database::migrations
