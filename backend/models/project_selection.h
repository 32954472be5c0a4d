#pragma once
// Private to the models module: which projects a load reads, as a subquery that each of its
// queries embeds, and the savepoint that makes those queries read one state of the database.
#include <SQLiteCpp/Statement.h>

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "database/connection.h"
#include "models/project_summary_rows.h"

namespace vellora::models::detail {

// The queries of one load read one state of the database, also outside a transaction: a
// savepoint opens one when none is open. Released at the end, rolled back on a failure.
class Snapshot {
 public:
  explicit Snapshot(database::Connection& connection);
  Snapshot(const Snapshot&) = delete;
  Snapshot& operator=(const Snapshot&) = delete;
  ~Snapshot();
  void release();

 private:
  database::Connection& connection_;
  bool released_ = false;
};

// The projects to load: a condition over `projects AS p`, the subquery of their ids that it
// makes, and the binding of its named parameters.
struct ProjectSelection {
  std::string condition;
  std::string sql;
  std::function<void(SQLite::Statement&)> bind;
};

ProjectSelection single_project(std::string_view project_id);
ProjectSelection listed_projects(const ProjectListQuery& list);

// Finds the project that a row belongs to among the projects of a load, by its id.
template <class Loaded>
class ProjectIndex {
 public:
  explicit ProjectIndex(std::vector<Loaded>& projects) : projects_(projects) {
    for (std::size_t index = 0; index < projects.size(); ++index)
      positions_.emplace(projects[index].project.id, index);
  }

  Loaded* find(const std::string& project_id) const {
    const auto it = positions_.find(project_id);
    return it == positions_.end() ? nullptr : &projects_[it->second];
  }

 private:
  std::vector<Loaded>& projects_;
  std::unordered_map<std::string, std::size_t> positions_;
};

}  // namespace vellora::models::detail
