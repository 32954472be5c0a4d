/*
 * Generic load, insert, update and remove for each table row type, driven by the column lists in
 * `mapping<Row>()`. Each type's SQL text is built once, on first use, into a function-local
 * static. Writes first run every column's `prepare` hook, then bind the columns in mapping order.
 * A `RestoredOnFailure` guard puts the row's id and time stamps back when a write throws. The
 * templates are instantiated explicitly at the end for each row type, so the header only declares
 * them.
 */
#include "models/row_store.h"

#include <SQLiteCpp/Statement.h>

#include <stdexcept>

#include "database/ids.h"
#include "models/row_mapping.h"

namespace vellora::models {
namespace {

using detail::mapping;
using detail::RowMapping;

// Hooks run in mapping order and columns without one are skipped; a hook that throws stops the
// write before any statement is prepared.
template <class Row>
void prepare_columns(Row& row) {
  for (const auto& column : mapping<Row>().columns) {
    if (column.prepare) column.prepare(row);
  }
}

template <class Row>
const std::string& insert_statement() {
  // Placeholders follow the mapping's column order, and insert relies on it: the column at
  // position i binds parameter i + 1.
  static const std::string sql = [] {
    const RowMapping<Row>& rows = mapping<Row>();
    std::string names;
    std::string values;
    for (const auto& column : rows.columns) {
      if (!names.empty()) {
        names += ", ";
        values += ", ";
      }
      names += column.name;
      values += "?";
    }
    return "INSERT INTO " + std::string(rows.table) + " (" + names + ") VALUES (" + values + ")";
  }();
  return sql;
}

// Every column but `id` and `created_at`, then the id as the last parameter.
template <class Row>
const std::string& update_statement() {
  // For example, columns id, project_id, title, created_at and updated_at give "SET project_id =
  // ?, title = ?, updated_at = ? WHERE id = ?", with the id as parameter 4.
  static const std::string sql = [] {
    const RowMapping<Row>& rows = mapping<Row>();
    std::string assignments;
    for (const auto& column : rows.columns) {
      // update's bind loop skips the same two names; if the two lists disagree, every later
      // parameter shifts by one.
      if (column.name == "id" || column.name == "created_at") continue;
      if (!assignments.empty()) assignments += ", ";
      assignments += std::string(column.name) + " = ?";
    }
    return "UPDATE " + std::string(rows.table) + " SET " + assignments + " WHERE id = ?";
  }();
  return sql;
}

}  // namespace

template <TableRow Row>
std::optional<Row> load(database::Connection& connection, std::string_view id) {
  // The id matches at most one row, so only the first step is read; no step means no live row has
  // that id.
  static const std::string sql =
      detail::select_statement<Row>() + " WHERE id = ? AND deleted_at IS NULL";
  auto prepared_query = connection.prepare(sql);
  SQLite::Statement& query = *prepared_query;
  query.bind(1, std::string(id));
  if (!query.executeStep()) return std::nullopt;
  return detail::read_row<Row>(query);
}

template <ChildRow Row>
std::vector<Row> load_children(database::Connection& connection, std::string_view parent_id) {
  // The parent column and the order come from the mapping, so the SQL differs per row type but is
  // built once for each.
  static const std::string sql = [] {
    const RowMapping<Row>& rows = mapping<Row>();
    return detail::select_statement<Row>() + " WHERE " + std::string(rows.parent_column) +
           " = ? AND deleted_at IS NULL ORDER BY " + std::string(rows.order_by);
  }();
  auto prepared_query = connection.prepare(sql);
  SQLite::Statement& query = *prepared_query;
  query.bind(1, std::string(parent_id));
  return detail::read_rows<Row>(query);
}

// The row is written in place rather than copied, so its long texts are never held twice; a
// write that fails puts its id and time stamps back (an empty JSON column may keep its default,
// which reads the same).
template <class Row>
class RestoredOnFailure {
 public:
  // Copies the values before prepare, new_id or current_time can change them.
  explicit RestoredOnFailure(Row& row)
      : row_(row), id_(row.id), created_at_(row.created_at), updated_at_(row.updated_at) {}
  RestoredOnFailure(const RestoredOnFailure&) = delete;
  RestoredOnFailure& operator=(const RestoredOnFailure&) = delete;
  // Runs when the write throws and `keep()` was never reached; JSON defaults filled by `prepare`
  // are not undone.
  ~RestoredOnFailure() {
    if (kept_) return;
    row_.id = std::move(id_);
    row_.created_at = created_at_;
    row_.updated_at = updated_at_;
  }
  void keep() { kept_ = true; }

 private:
  Row& row_;
  std::string id_;
  decltype(Row::created_at) created_at_;
  decltype(Row::updated_at) updated_at_;
  bool kept_ = false;
};

template <TableRow Row>
void insert(database::Connection& connection, Row& row, Stamp stamp) {
  // Created before `prepare_columns`, so a failure in a hook is also restored.
  RestoredOnFailure<Row> restore(row);
  prepare_columns(row);
  // A caller-supplied id is kept; only an empty one is replaced.
  if (row.id.empty()) row.id = database::new_id();
  // Both stamps get the same value, so a fresh row has `created_at == updated_at`.
  if (stamp == Stamp::current_time) row.created_at = row.updated_at = current_time();
  auto prepared_statement = connection.prepare(insert_statement<Row>());
  SQLite::Statement& statement = *prepared_statement;
  const auto& columns = mapping<Row>().columns;
  for (std::size_t index = 0; index < columns.size(); ++index) {
    columns[index].bind(statement, static_cast<int>(index) + 1, row);
  }
  statement.exec();
  // Reached only after `exec()` returns, so a throw from a hook, a bind or the statement leaves
  // the guard restoring.
  restore.keep();
}

template <TableRow Row>
void update(database::Connection& connection, Row& row, Stamp stamp) {
  RestoredOnFailure<Row> restore(row);
  prepare_columns(row);
  if (stamp == Stamp::current_time) row.updated_at = current_time();
  auto prepared_statement = connection.prepare(update_statement<Row>());
  SQLite::Statement& statement = *prepared_statement;
  // Pre-incremented below, so the first assignment binds parameter 1 and the id ends up last.
  int index = 0;
  for (const auto& column : mapping<Row>().columns) {
    if (column.name == "id" || column.name == "created_at") continue;
    column.bind(statement, ++index, row);
  }
  statement.bind(++index, row.id);
  // `exec()` returns the number of changed rows; the WHERE clause does not test `deleted_at`, so a
  // soft-deleted row still counts as found here.
  if (statement.exec() == 0) {
    throw std::runtime_error("No row of " + std::string(mapping<Row>().table) + " has the id \"" +
                             row.id + "\".");
  }
  restore.keep();
}

template <TableRow Row>
bool remove(database::Connection& connection, std::string_view id) {
  static const std::string sql =
      "DELETE FROM " + std::string(mapping<Row>().table) + " WHERE id = ?";
  auto prepared_statement = connection.prepare(sql);
  SQLite::Statement& statement = *prepared_statement;
  statement.bind(1, std::string(id));
  // Like update, this matches on the id alone, without the `deleted_at` test that the loads use.
  return statement.exec() > 0;
}

void replace_goal_links(database::Connection& connection, std::string_view data_sheet_id,
                        const std::vector<std::string>& goal_ids) {
  // Copied once so both statements bind the same string on every pass.
  const std::string sheet(data_sheet_id);
  auto prepared_clear = connection.prepare("DELETE FROM goal_data_sheets WHERE data_sheet_id = ?");
  SQLite::Statement& clear = *prepared_clear;
  clear.bind(1, sheet);
  // Every old link goes first; with an empty `goal_ids` the sheet ends with no links.
  clear.exec();
  auto prepared_link = connection.prepare(
      "INSERT OR IGNORE INTO goal_data_sheets (goal_id, data_sheet_id) VALUES (?, ?)");
  SQLite::Statement& link = *prepared_link;
  for (const auto& goal_id : goal_ids) {
    link.bind(1, goal_id);
    link.bind(2, sheet);
    link.exec();
    // Resets the statement so it can run again; both parameters are bound anew each pass.
    link.reset();
  }
}

// The argument is a type name, which cannot stand in parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define VELLORA_ROW_FUNCTIONS(Row)                                                \
  template std::optional<Row> load<Row>(database::Connection&, std::string_view); \
  template void insert<Row>(database::Connection&, Row&, Stamp);                  \
  template void update<Row>(database::Connection&, Row&, Stamp);                  \
  template bool remove<Row>(database::Connection&, std::string_view);
// Adds `load_children` to the base set; Project uses only the base macro because it is not a
// ChildRow.
#define VELLORA_CHILD_ROW_FUNCTIONS(Row) \
  VELLORA_ROW_FUNCTIONS(Row)             \
  template std::vector<Row> load_children<Row>(database::Connection&, std::string_view);
// NOLINTEND(bugprone-macro-parentheses)

VELLORA_ROW_FUNCTIONS(Project)
VELLORA_CHILD_ROW_FUNCTIONS(Student)
VELLORA_CHILD_ROW_FUNCTIONS(ServiceArea)
VELLORA_CHILD_ROW_FUNCTIONS(Goal)
VELLORA_CHILD_ROW_FUNCTIONS(AtAGlance)
VELLORA_CHILD_ROW_FUNCTIONS(DataSheet)
VELLORA_CHILD_ROW_FUNCTIONS(PacketVersion)
VELLORA_CHILD_ROW_FUNCTIONS(Export)

}  // namespace vellora::models
