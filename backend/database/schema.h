#pragma once
// The tables of the application database, with their constraints and indexes.
#include <string>
#include <string_view>
#include <vector>

namespace vellora::database {

enum class IndexKind { none, plain, unique };

struct ColumnDefinition {
  std::string_view name;
  std::string_view type;
  bool not_null = false;
  std::string_view server_default = {};
  IndexKind index = IndexKind::none;  // index ix_<table>_<column>
  bool unique = false;                // constraint uq_<table>_<column>
};

// Delete rule of a foreign key; `none` declares no rule.
enum class OnDelete { none, cascade, restrict };

struct ForeignKeyDefinition {
  std::string_view column;
  std::string_view referred_table;  // referring to its `id`
  OnDelete on_delete = OnDelete::none;
};

struct TableDefinition {
  std::string_view name;
  std::vector<ColumnDefinition> columns;
  std::vector<std::string_view> primary_key;  // constraint pk_<table>
  std::vector<ForeignKeyDefinition> foreign_keys;
};

// Every table of the schema in creation order, referred tables before those that refer to them.
// `schema_migrations` belongs to the migration runner and is not listed.
const std::vector<TableDefinition>& schema_tables();

// The CREATE TABLE statement with every constraint named by the naming convention.
std::string create_table_statement(const TableDefinition& table);

// One CREATE INDEX statement for each indexed column.
std::vector<std::string> create_index_statements(const TableDefinition& table);

}  // namespace vellora::database
