#include "database/migrations/table_info.h"

#include <SQLiteCpp/Statement.h>

namespace vellora::database::migrations {
namespace {

// Wraps the name in double quotes and doubles any quote inside it: my"table becomes "my""table".
std::string quoted_identifier(std::string_view name) {
  std::string quoted = "\"";
  for (const char character : name) {
    if (character == '"') quoted += '"';
    quoted += character;
  }
  quoted += '"';
  return quoted;
}

}  // namespace

bool table_exists(SQLite::Database& connection, std::string_view table) {
  SQLite::Statement query(connection,
                          "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
  query.bind(1, std::string(table));
  return query.executeStep();
}

std::set<std::string> table_columns(SQLite::Database& connection, std::string_view table) {
  SQLite::Statement query(connection, "SELECT name FROM pragma_table_info(?)");
  query.bind(1, std::string(table));
  std::set<std::string> columns;
  while (query.executeStep()) columns.insert(query.getColumn(0).getString());
  return columns;
}

void add_column_if_missing(SQLite::Database& connection, std::string_view table,
                           std::string_view column, std::string_view type) {
  if (table_columns(connection, table).contains(std::string(column))) return;
  connection.exec("ALTER TABLE " + quoted_identifier(table) + " ADD COLUMN " +
                  quoted_identifier(column) + " " + std::string(type));
}

}  // namespace vellora::database::migrations
