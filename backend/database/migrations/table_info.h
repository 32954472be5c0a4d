#pragma once
// What an existing database already holds, so that an upgrade adds only what is missing.
#include <SQLiteCpp/Database.h>

#include <set>
#include <string>
#include <string_view>

namespace vellora::database::migrations {

bool table_exists(SQLite::Database& connection, std::string_view table);

// The table's column names as PRAGMA table_info lists them (empty when there is no such table).
std::set<std::string> table_columns(SQLite::Database& connection, std::string_view table);

// ALTER TABLE ... ADD COLUMN when the table lacks the column, so the column is nullable and has no
// default. Table, column and type are the schema's own constants, never outside input.
void add_column_if_missing(SQLite::Database& connection, std::string_view table,
                           std::string_view column, std::string_view type);

}  // namespace vellora::database::migrations
