#pragma once
// The project list's entries: what the list answers of each project, kept beside the project so
// that listing reads one row a project instead of its whole step data. Derived data: SQL
// triggers mark a project's entry stale whenever a row it is computed from changes, whoever
// writes, and the engine's before-commit step writes the entry again in the same transaction.
#include <SQLiteCpp/Database.h>

#include <string_view>

namespace vellora::database {

inline constexpr std::string_view kListEntriesTable = "project_list_entries";
inline constexpr std::string_view kStaleListEntriesTable = "project_list_stale";

// Creates the two tables and their triggers when missing, and marks every project without an
// entry stale, so that a database from before them gets its entries computed once.
void create_list_entry_tables(SQLite::Database& connection);

}  // namespace vellora::database
