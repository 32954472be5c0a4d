#pragma once
// Private to the models module: how each row struct maps onto its table's columns.
#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "models/table_rows.h"

namespace vellora::models::detail {

template <class Row>
struct Column {
  std::string_view name;
  std::function<void(SQLite::Statement&, int index, const Row&)> bind;
  std::function<void(const SQLite::Column&, Row&)> read;
  // Fills the stored default and checks the value before it is written; may be empty.
  std::function<void(Row&)> prepare;
};

template <class Row>
struct RowMapping {
  std::string_view table;
  // The column naming the row's parent; empty for projects.
  std::string_view parent_column;
  // The order of reads: by position where the rows are ordered, else storage order.
  std::string_view order_by;
  // Every column, `id` first.
  std::vector<Column<Row>> columns;
};

template <class Row>
const RowMapping<Row>& mapping();
template <>
const RowMapping<Project>& mapping<Project>();
template <>
const RowMapping<Student>& mapping<Student>();
template <>
const RowMapping<ServiceArea>& mapping<ServiceArea>();
template <>
const RowMapping<Goal>& mapping<Goal>();
template <>
const RowMapping<AtAGlance>& mapping<AtAGlance>();
template <>
const RowMapping<DataSheet>& mapping<DataSheet>();
template <>
const RowMapping<PacketVersion>& mapping<PacketVersion>();
template <>
const RowMapping<Export>& mapping<Export>();

// "SELECT <every column><more_columns> FROM <table>"; `more_columns` starts with a comma.
template <class Row>
std::string select_statement(std::string_view more_columns = {}) {
  const RowMapping<Row>& rows = mapping<Row>();
  std::string sql = "SELECT ";
  for (std::size_t index = 0; index < rows.columns.size(); ++index) {
    if (index > 0) sql += ", ";
    sql += rows.columns[index].name;
  }
  return sql + std::string(more_columns) + " FROM " + std::string(rows.table);
}

// The mapping's columns of the given names, in that order, for a read of only some of them.
template <class Row>
std::vector<const Column<Row>*> columns_named(std::initializer_list<std::string_view> names) {
  std::vector<const Column<Row>*> found;
  for (const auto name : names) {
    const auto& columns = mapping<Row>().columns;
    const auto column = std::ranges::find(columns, name, &Column<Row>::name);
    if (column == columns.end()) throw std::logic_error("No column " + std::string(name));
    found.push_back(&*column);
  }
  return found;
}

// "<alias>.<name>" of each column, joined by commas.
template <class Row>
std::string column_list(std::string_view alias, const std::vector<const Column<Row>*>& columns) {
  std::string list;
  for (const auto* column : columns) {
    if (!list.empty()) list += ", ";
    list += std::string(alias) + "." + std::string(column->name);
  }
  return list;
}

// Reads the columns into `row` from the query's results, starting at result `first`.
template <class Row>
void read_columns(const SQLite::Statement& query, int first,
                  const std::vector<const Column<Row>*>& columns, Row& row) {
  for (std::size_t index = 0; index < columns.size(); ++index)
    columns[index]->read(query.getColumn(first + static_cast<int>(index)), row);
}

// The current row of a query built on select_statement<Row>().
template <class Row>
Row read_row(const SQLite::Statement& query) {
  Row row;
  const RowMapping<Row>& rows = mapping<Row>();
  for (std::size_t index = 0; index < rows.columns.size(); ++index) {
    rows.columns[index].read(query.getColumn(static_cast<int>(index)), row);
  }
  return row;
}

// Hands each row of a query built on select_statement<Row>() to `take`, as it is read.
template <class Row, class Take>
void for_each_row(SQLite::Statement& query, Take&& take) {
  while (query.executeStep()) take(read_row<Row>(query));
}

// Every row of a query built on select_statement<Row>(), its parameters already bound.
template <class Row>
std::vector<Row> read_rows(SQLite::Statement& query) {
  std::vector<Row> rows;
  for_each_row<Row>(query, [&](Row&& row) { rows.push_back(std::move(row)); });
  return rows;
}

}  // namespace vellora::models::detail
