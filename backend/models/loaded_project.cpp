#include "models/loaded_project.h"

#include <SQLiteCpp/Savepoint.h>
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
constexpr const char* kSavepointName = "load_project_rows";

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

template <class Row>
std::vector<Row> rows_of_projects(SQLite::Database& connection, const ProjectSelection& selection) {
  const auto& rows = mapping<Row>();
  SQLite::Statement query(connection, detail::select_statement<Row>() +
                                          " WHERE deleted_at IS NULL AND project_id IN (" +
                                          selection.sql + ") ORDER BY " +
                                          std::string(rows.order_by));
  selection.bind(query);
  return detail::read_rows<Row>(query);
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

  template <class Row, class Field>
  void distribute(std::vector<Row> rows, Field LoadedProject::*field) const {
    for (auto& row : rows) {
      LoadedProject* owner = find(row.project_id);
      if (owner == nullptr) continue;
      if constexpr (requires { (owner->*field).push_back(std::move(row)); }) {
        (owner->*field).push_back(std::move(row));
      } else {
        owner->*field = std::move(row);
      }
    }
  }

 private:
  std::vector<LoadedProject>& projects_;
  std::unordered_map<std::string, std::size_t> positions_;
};

std::vector<LoadedProject> load_projects(SQLite::Database& connection,
                                         const ProjectSelection& selection) {
  SQLite::Savepoint snapshot(connection, kSavepointName);

  std::vector<LoadedProject> projects;
  {
    SQLite::Statement query(connection, detail::select_statement<Project>() + " WHERE id IN (" +
                                            selection.sql +
                                            ") ORDER BY updated_at DESC, rowid DESC");
    selection.bind(query);
    for (auto& project : detail::read_rows<Project>(query)) {
      projects.emplace_back().project = std::move(project);
    }
  }
  if (projects.empty()) {
    snapshot.release();
    return projects;
  }

  const ProjectIndex index(projects);
  index.distribute(rows_of_projects<Student>(connection, selection), &LoadedProject::student);
  index.distribute(rows_of_projects<ServiceArea>(connection, selection),
                   &LoadedProject::service_areas);
  index.distribute(rows_of_projects<Goal>(connection, selection), &LoadedProject::goals);
  index.distribute(rows_of_projects<AtAGlance>(connection, selection), &LoadedProject::at_a_glance);
  index.distribute(rows_of_projects<DataSheet>(connection, selection), &LoadedProject::data_sheets);
  index.distribute(rows_of_projects<PacketVersion>(connection, selection),
                   &LoadedProject::packet_versions);

  std::unordered_map<std::string, LoadedProject*> version_owners;
  for (auto& loaded : projects) {
    for (const auto& version : loaded.packet_versions) version_owners[version.id] = &loaded;
  }
  {
    SQLite::Statement query(
        connection, detail::select_statement<Export>() +
                        " WHERE deleted_at IS NULL AND packet_version_id IN (SELECT v.id FROM "
                        "packet_versions AS v WHERE v.deleted_at IS NULL AND v.project_id IN (" +
                        selection.sql + ")) ORDER BY " + std::string(mapping<Export>().order_by));
    selection.bind(query);
    for (auto& row : detail::read_rows<Export>(query)) {
      const auto owner = version_owners.find(row.packet_version_id);
      if (owner != version_owners.end()) owner->second->exports.push_back(std::move(row));
    }
  }
  {
    SQLite::Statement query(
        connection,
        "SELECT g.project_id, l.goal_id, l.data_sheet_id FROM goal_data_sheets AS l "
        "JOIN goals AS g ON g.id = l.goal_id JOIN data_sheets AS d ON d.id = l.data_sheet_id "
        "WHERE g.deleted_at IS NULL AND d.deleted_at IS NULL AND d.project_id = g.project_id "
        "AND g.project_id IN (" +
            selection.sql + ") ORDER BY g.position, g.rowid, d.rowid");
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

std::vector<Export> LoadedProject::exports_of(std::string_view packet_version_id) const {
  std::vector<Export> found;
  for (const auto& row : exports) {
    if (row.packet_version_id == packet_version_id) found.push_back(row);
  }
  return found;
}

std::optional<LoadedProject> load_project(SQLite::Database& connection,
                                          std::string_view project_id) {
  auto projects = load_projects(connection, single_project(project_id));
  if (projects.empty()) return std::nullopt;
  return std::move(projects.front());
}

std::vector<LoadedProject> load_project_list(SQLite::Database& connection,
                                             const ProjectListQuery& query) {
  return load_projects(connection, listed_projects(query));
}

}  // namespace vellora::models
