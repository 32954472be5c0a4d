#include "models/loaded_project.h"

#include <SQLiteCpp/Statement.h>

#include <functional>
#include <new>
#include <unordered_map>
#include <utility>

#include "models/row_mapping.h"

namespace vellora::models {
namespace {

using detail::mapping;

constexpr char kLikeEscape = '\\';

// The queries of one load read one state of the database, also outside a transaction: a
// savepoint opens one when none is open. Released at the end, rolled back on a failure.
class Snapshot {
 public:
  explicit Snapshot(database::Connection& connection) : connection_(connection) {
    connection_.run(kOpen);
  }
  Snapshot(const Snapshot&) = delete;
  Snapshot& operator=(const Snapshot&) = delete;
  ~Snapshot() {
    if (released_) return;
    try {
      connection_.run(kRollBack);
      connection_.run(kRelease);
    } catch (...) {
      // The session's return to the pool rolls the connection back.
    }
  }
  void release() {
    connection_.run(kRelease);
    released_ = true;
  }

 private:
  static inline const std::string kOpen = "SAVEPOINT load_project_rows";
  static inline const std::string kRollBack = "ROLLBACK TO SAVEPOINT load_project_rows";
  static inline const std::string kRelease = "RELEASE SAVEPOINT load_project_rows";

  database::Connection& connection_;
  bool released_ = false;
};

// The ids of the projects to load, as a subquery over `projects AS p` that every query of a load
// embeds, with the binding of its named parameters.
struct ProjectSelection {
  std::string sql;
  std::function<void(SQLite::Statement&)> bind;
};

ProjectSelection single_project(std::string_view project_id) {
  return {
      "SELECT p.id FROM projects AS p WHERE p.id = :project_id AND p.deleted_at IS NULL",
      [id = std::string(project_id)](SQLite::Statement& query) { query.bind(":project_id", id); }};
}

// `text` as a LIKE pattern that matches every text containing it, with %, _ and the escape
// character itself escaped so that they match only themselves.
std::string contains_pattern(std::string_view text) {
  std::string pattern = "%";
  for (const char c : text) {
    if (c == '%' || c == '_' || c == kLikeEscape) pattern += kLikeEscape;
    pattern += c;
  }
  return pattern + "%";
}

// "<column> LIKE :pattern ESCAPE '\'" for each column, joined by OR. SQLite's LIKE compares the
// letters A to Z without regard to case, which is the search's rule.
std::string any_contains(std::initializer_list<std::string_view> columns) {
  std::string condition;
  for (const auto column : columns) {
    if (!condition.empty()) condition += " OR ";
    condition += std::string(column) + " LIKE :pattern ESCAPE '" + kLikeEscape + "'";
  }
  return condition;
}

ProjectSelection listed_projects(const ProjectListQuery& list) {
  std::string sql =
      "SELECT p.id FROM projects AS p WHERE p.deleted_at IS NULL AND "
      "(p.archived_at IS NOT NULL) = :archived";
  if (!list.search.empty()) {
    sql += " AND (" + any_contains({"p.name", "p.school_year"}) +
           " OR EXISTS (SELECT 1 FROM students AS s WHERE s.project_id = p.id AND "
           "s.deleted_at IS NULL AND (" +
           any_contains({"s.first_name", "s.last_name", "s.initials", "s.grade", "s.school",
                         "s.case_manager"}) +
           ")) OR EXISTS (SELECT 1 FROM service_areas AS a WHERE a.project_id = p.id AND "
           "a.deleted_at IS NULL AND (" +
           any_contains({"a.name"}) + ")))";
  }
  return {std::move(sql),
          [archived = list.archived, search = list.search](SQLite::Statement& query) {
            query.bind(":archived", archived ? 1 : 0);
            if (!search.empty()) query.bind(":pattern", contains_pattern(search));
          }};
}

// Hands each row to the project that it belongs to, keeping the order of the rows.
class ProjectIndex {
 public:
  explicit ProjectIndex(std::vector<LoadedProject>& projects) : projects_(projects) {
    for (std::size_t index = 0; index < projects.size(); ++index) {
      positions_.emplace(projects[index].project.id, index);
    }
  }

  LoadedProject* find(const std::string& project_id) const {
    const auto it = positions_.find(project_id);
    return it == positions_.end() ? nullptr : &projects_[it->second];
  }

  // Reads the rows of the selected projects and hands each to the project that it belongs to as
  // it arrives, keeping the order of the rows.
  template <class Row, class Field>
  void distribute(database::Connection& connection, const ProjectSelection& selection,
                  Field LoadedProject::*field) const {
    const auto& rows = detail::mapping<Row>();
    auto prepared = connection.prepare(detail::select_statement<Row>() +
                                       " WHERE deleted_at IS NULL AND project_id IN (" +
                                       selection.sql + ") ORDER BY " + std::string(rows.order_by));
    SQLite::Statement& query = *prepared;
    selection.bind(query);
    detail::for_each_row<Row>(query, [&](Row&& row) {
      LoadedProject* owner = find(row.project_id);
      if (owner == nullptr) return;
      if constexpr (requires { (owner->*field).push_back(std::move(row)); }) {
        (owner->*field).push_back(std::move(row));
      } else {
        owner->*field = std::move(row);
      }
    });
  }

 private:
  std::vector<LoadedProject>& projects_;
  std::unordered_map<std::string, std::size_t> positions_;
};

// Which rows a load reads beside the projects' own.
enum class PacketVersionRows { read, left_out };

std::vector<LoadedProject> load_projects(database::Connection& connection,
                                         const ProjectSelection& selection,
                                         PacketVersionRows packet_versions) {
  Snapshot snapshot(connection);

  std::vector<LoadedProject> projects;
  {
    auto prepared = connection.prepare(detail::select_statement<Project>() + " WHERE id IN (" +
                                       selection.sql + ") ORDER BY updated_at DESC, rowid DESC");
    SQLite::Statement& query = *prepared;
    selection.bind(query);
    std::vector<Project> rows = detail::read_rows<Project>(query);
    projects.reserve(rows.size());
    for (auto& project : rows) projects.emplace_back().project = std::move(project);
  }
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
  if (packet_versions == PacketVersionRows::read)
    index.distribute<PacketVersion>(connection, selection, &LoadedProject::packet_versions);

  {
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
  static const std::string sql =
      detail::select_statement<Export>() +
      " WHERE id = ? AND deleted_at IS NULL AND packet_version_id IN (SELECT v.id FROM "
      "packet_versions AS v JOIN projects AS p ON p.id = v.project_id WHERE v.deleted_at IS NULL "
      "AND p.deleted_at IS NULL AND p.id = ?)";
  auto prepared = connection.prepare(sql);
  SQLite::Statement& query = *prepared;
  query.bind(1, std::string(export_id));
  query.bind(2, std::string(project_id));
  if (!query.executeStep()) return std::nullopt;
  return detail::read_row<Export>(query);
}

std::optional<LoadedProject> load_project(database::Connection& connection,
                                          std::string_view project_id) {
  auto projects = load_projects(connection, single_project(project_id), PacketVersionRows::read);
  if (projects.empty()) return std::nullopt;
  return std::move(projects.front());
}

std::vector<LoadedProject> load_project_list(database::Connection& connection,
                                             const ProjectListQuery& query) {
  return load_projects(connection, listed_projects(query), PacketVersionRows::left_out);
}

}  // namespace vellora::models
