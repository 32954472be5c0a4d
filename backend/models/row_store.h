#pragma once
// Loading and saving single rows of project data. Every value is bound to a prepared statement;
// reads leave out rows whose `deleted_at` is set. Writes run on the caller's transaction.
//
//   std::optional<Goal> goal = load<Goal>(connection, goal_id);
//   std::vector<Goal> goals = load_children<Goal>(connection, project_id);  // by position
//   insert(connection, goal);          // new id when empty, defaults, both time stamps now
//   update(connection, goal);          // every column but id and created_at; updated_at now
//   remove<Goal>(connection, goal_id); // physical; the database cascades to dependent rows
#include "database/connection.h"

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/table_rows.h"

namespace vellora::models {

template <class Row>
concept ChildRow = std::same_as<Row, Student> || std::same_as<Row, ServiceArea> ||
    std::same_as<Row, Goal> || std::same_as<Row, AtAGlance> || std::same_as<Row, DataSheet> ||
    std::same_as<Row, PacketVersion> || std::same_as<Row, Export>;

template <class Row>
concept TableRow = std::same_as<Row, Project> || ChildRow<Row>;

// What a write does with the row's time stamps.
enum class Stamp {
  current_time,  // insert sets created_at and updated_at, update sets updated_at, to now
  as_set,        // they are written as the row holds them
};

template <TableRow Row>
std::optional<Row> load(database::Connection& connection, std::string_view id);

// The rows of one parent: the project for every row but Export, whose parent is its packet
// version. Service areas and goals come by position, the others in the order they were stored.
template <ChildRow Row>
std::vector<Row> load_children(database::Connection& connection, std::string_view parent_id);

// Gives the row a new id when its id is empty and fills its JSON columns' defaults ({} or [])
// when they are empty; the row then holds what was stored. Throws std::invalid_argument when a
// JSON column holds text that is not JSON, and SQLite::Exception when the database refuses the
// row (a missing parent, a second student or at-a-glance row of a project).
// After a failure the row has its own id and time stamps again.
template <TableRow Row>
void insert(database::Connection& connection, Row& row, Stamp stamp = Stamp::current_time);

// Writes every column but `id` and `created_at`; the row then holds what was stored (its new
// updated_at). Throws as insert does, and std::runtime_error when no row has the id.
template <TableRow Row>
void update(database::Connection& connection, Row& row, Stamp stamp = Stamp::current_time);

// Deletes the row with its dependent rows (student, lists and links of a project; the exports of
// a packet version; the links of a goal or data sheet). False when no row has the id. Throws
// SQLite::Exception when the database refuses: a service area that goals still refer to.
template <TableRow Row>
bool remove(database::Connection& connection, std::string_view id);

// Makes the data sheet's goal links exactly `goal_ids` (each linked once, repeats ignored).
// Throws SQLite::Exception when an id names no goal.
void replace_goal_links(database::Connection& connection, std::string_view data_sheet_id,
                        const std::vector<std::string>& goal_ids);

}  // namespace vellora::models
