#include "models/project_selection.h"

#include <initializer_list>
#include <utility>

namespace vellora::models::detail {
namespace {

constexpr char kLikeEscape = '\\';

const std::string kOpenSnapshot = "SAVEPOINT load_project_rows";
const std::string kRollBackSnapshot = "ROLLBACK TO SAVEPOINT load_project_rows";
const std::string kReleaseSnapshot = "RELEASE SAVEPOINT load_project_rows";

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

ProjectSelection selection(std::string condition, std::function<void(SQLite::Statement&)> bind) {
  std::string sql = "SELECT p.id FROM projects AS p WHERE " + condition;
  return {std::move(condition), std::move(sql), std::move(bind)};
}

}  // namespace

Snapshot::Snapshot(database::Connection& connection) : connection_(connection) {
  connection_.run(kOpenSnapshot);
}

Snapshot::~Snapshot() {
  if (released_) return;
  try {
    connection_.run(kRollBackSnapshot);
    connection_.run(kReleaseSnapshot);
  } catch (...) {
    // The session's return to the pool rolls the connection back.
  }
}

void Snapshot::release() {
  connection_.run(kReleaseSnapshot);
  released_ = true;
}

ProjectSelection single_project(std::string_view project_id) {
  return selection(
      "p.id = :project_id AND p.deleted_at IS NULL",
      [id = std::string(project_id)](SQLite::Statement& query) { query.bind(":project_id", id); });
}

ProjectSelection listed_projects(const ProjectListQuery& list) {
  std::string condition = "p.deleted_at IS NULL AND (p.archived_at IS NOT NULL) = :archived";
  if (!list.search.empty()) {
    condition += " AND (" + any_contains({"p.name", "p.school_year"}) +
                 " OR EXISTS (SELECT 1 FROM students AS s WHERE s.project_id = p.id AND "
                 "s.deleted_at IS NULL AND (" +
                 any_contains({"s.first_name", "s.last_name", "s.initials", "s.grade", "s.school",
                               "s.case_manager"}) +
                 ")) OR EXISTS (SELECT 1 FROM service_areas AS a WHERE a.project_id = p.id AND "
                 "a.deleted_at IS NULL AND (" +
                 any_contains({"a.name"}) + ")))";
  }
  return selection(std::move(condition),
                   [archived = list.archived, search = list.search](SQLite::Statement& query) {
                     query.bind(":archived", archived ? 1 : 0);
                     if (!search.empty()) query.bind(":pattern", contains_pattern(search));
                   });
}

}  // namespace vellora::models::detail
