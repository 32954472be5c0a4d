/*
 * Loads the projects chosen by a ProjectSelection together with their rows in the child tables,
 * all between taking a Snapshot and releasing it. The projects are read first, most recently
 * updated first. A ProjectIndex over them then hands each child table's rows to their project
 * through distribute, appending to list fields and assigning single ones, and last the
 * goal-to-data-sheet links are gathered. load_project runs this for one id, load_export reads one
 * export whose packet version and project are not deleted, and the two link lookups scan a
 * project's links.
 */
#include "models/loaded_project.h"

#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <new>
#include <optional>
#include <unordered_map>
#include <utility>

#include "models/project_selection.h"
#include "models/row_mapping.h"

namespace vellora::models {
namespace {

using detail::mapping;
using detail::ProjectSelection;
using detail::Snapshot;

class ProjectIndex : public detail::ProjectIndex<LoadedProject> {
 public:
  using detail::ProjectIndex<LoadedProject>::ProjectIndex;

  // Reads the rows of the selected projects and hands each to the project that it belongs to,
  // in the table's order. SQLite sorts whole rows, long texts included, in a copy of its own, so
  // only the row ids are sorted and the rows are then read in storage order and put in place.
  template <class Row, class Field>
  void distribute(database::Connection& connection, const ProjectSelection& selection,
                  Field LoadedProject::*field) const {
    const auto& rows = detail::mapping<Row>();
    const std::string where = " WHERE deleted_at IS NULL AND project_id IN (" + selection.sql + ")";
    // Maps each rowid to its place in the table's order: rowids 7, 3, 5 returned in that order
    // give 7→0, 3→1, 5→2.
    std::unordered_map<std::int64_t, std::size_t> rank;
    {
      auto prepared = connection.prepare("SELECT rowid FROM " + std::string(rows.table) + where +
                                         " ORDER BY " + std::string(rows.order_by));
      SQLite::Statement& query = *prepared;
      selection.bind(query);
      while (query.executeStep()) rank.emplace(query.getColumn(0).getInt64(), rank.size());
    }
    std::vector<std::optional<Row>> ordered(rank.size());
    {
      // The rowid is selected after the mapped columns, so its index is their count.
      const std::size_t rowid_column = rows.columns.size();
      auto prepared = connection.prepare(detail::select_statement<Row>(", rowid") + where);
      SQLite::Statement& query = *prepared;
      selection.bind(query);
      while (query.executeStep()) {
        const auto place = rank.find(query.getColumn(static_cast<int>(rowid_column)).getInt64());
        // Rows whose rowid the first query did not return are dropped; slots left empty are
        // skipped below.
        if (place != rank.end()) ordered[place->second] = detail::read_row<Row>(query);
      }
    }
    for (std::optional<Row>& row : ordered) {
      if (!row) continue;
      // Rows whose project is not in the index are skipped.
      LoadedProject* owner = find(row->project_id);
      if (owner == nullptr) continue;
      // List fields get every row appended in order; a single field is assigned, so of several
      // rows the last in table order stays.
      if constexpr (requires { (owner->*field).push_back(std::move(*row)); }) {
        (owner->*field).push_back(std::move(*row));
      } else {
        owner->*field = std::move(*row);
      }
    }
  }
};

std::vector<LoadedProject> load_projects(database::Connection& connection,
                                         const ProjectSelection& selection) {
  Snapshot snapshot(connection);

  std::vector<LoadedProject> projects;
  {
    // Ties in updated_at fall back to the later rowid first.
    auto prepared = connection.prepare(detail::select_statement<Project>() + " WHERE id IN (" +
                                       selection.sql + ") ORDER BY updated_at DESC, rowid DESC");
    SQLite::Statement& query = *prepared;
    selection.bind(query);
    std::vector<Project> rows = detail::read_rows<Project>(query);
    projects.reserve(rows.size());
    for (auto& project : rows) projects.emplace_back().project = std::move(project);
  }
  // No project was selected, so the child tables are not queried.
  if (projects.empty()) {
    snapshot.release();
    return projects;
  }

  const ProjectIndex index(projects);
  index.distribute<Student>(connection, selection, &LoadedProject::student);
  index.distribute<ServiceArea>(connection, selection, &LoadedProject::service_areas);
  index.distribute<Goal>(connection, selection, &LoadedProject::goals);
  index.distribute<AtAGlance>(connection, selection, &LoadedProject::at_a_glance);
  index.distribute<DataSheet>(connection, selection, &LoadedProject::data_sheets);
  index.distribute<PacketVersion>(connection, selection, &LoadedProject::packet_versions);

  {
    // A link counts only when its goal and its data sheet are both undeleted and in the same
    // project; links come in goal position order, then by goal rowid and data sheet rowid.
    auto prepared = connection.prepare(
        "SELECT g.project_id, l.goal_id, l.data_sheet_id FROM goal_data_sheets AS l "
        "JOIN goals AS g ON g.id = l.goal_id JOIN data_sheets AS d ON d.id = l.data_sheet_id "
        "WHERE g.deleted_at IS NULL AND d.deleted_at IS NULL AND d.project_id = g.project_id "
        "AND g.project_id IN (" +
        selection.sql + ") ORDER BY g.position, g.rowid, d.rowid");
    SQLite::Statement& query = *prepared;
    selection.bind(query);
    while (query.executeStep()) {
      LoadedProject* owner = index.find(query.getColumn(0).getString());
      if (owner == nullptr) continue;
      owner->goal_data_sheets.push_back({.goal_id = query.getColumn(1).getString(),
                                         .data_sheet_id = query.getColumn(2).getString()});
    }
  }
  snapshot.release();
  return projects;
}

}  // namespace

// Scans all of the project's links, so the ids come in the links' order: goal position, then
// rowids.
std::vector<std::string> LoadedProject::data_sheet_ids_of(std::string_view goal_id) const {
  std::vector<std::string> ids;
  for (const auto& link : goal_data_sheets) {
    if (link.goal_id == goal_id) ids.push_back(link.data_sheet_id);
  }
  return ids;
}

std::vector<std::string> LoadedProject::goal_ids_of(std::string_view data_sheet_id) const {
  std::vector<std::string> ids;
  for (const auto& link : goal_data_sheets) {
    if (link.data_sheet_id == data_sheet_id) ids.push_back(link.goal_id);
  }
  return ids;
}

std::optional<Export> load_export(database::Connection& connection, std::string_view project_id,
                                  std::string_view export_id) {
  // Built once and kept for every call; the first placeholder is the export id, the second the
  // project id.
  static const std::string sql =
      detail::select_statement<Export>() +
      " WHERE id = ? AND deleted_at IS NULL AND packet_version_id IN (SELECT v.id FROM "
      "packet_versions AS v JOIN projects AS p ON p.id = v.project_id WHERE v.deleted_at IS NULL "
      "AND p.deleted_at IS NULL AND p.id = ?)";
  auto prepared = connection.prepare(sql);
  SQLite::Statement& query = *prepared;
  query.bind(1, std::string(export_id));
  query.bind(2, std::string(project_id));
  // No such export, or the export, its version or its project is deleted: nothing.
  if (!query.executeStep()) return std::nullopt;
  return detail::read_row<Export>(query);
}

std::optional<LoadedProject> load_project(database::Connection& connection,
                                          std::string_view project_id) {
  auto projects = load_projects(connection, detail::single_project(project_id));
  if (projects.empty()) return std::nullopt;
  // Moved out of the vector, which is then discarded.
  return std::move(projects.front());
}

}  // namespace vellora::models
