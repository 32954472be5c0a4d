#pragma once
// The rows under a project that refer to one another (service areas, their goals, the goals'
// data sheets), inserted into another project under new ids with their references following.
// Duplicating a project and importing a backup both build one.
#include <string>
#include <vector>

#include "models/table_rows.h"

namespace vellora::database {
class Connection;
}

namespace vellora::services {

struct ProjectGraph {
  struct Area {
    std::string source_id;
    models::ServiceArea row;
  };
  struct Goal {
    std::string source_id;
    std::string source_area_id;
    models::Goal row;
  };
  struct Sheet {
    std::vector<std::string> source_goal_ids;
    models::DataSheet row;
  };
  std::vector<Area> areas;
  std::vector<Goal> goals;
  std::vector<Sheet> sheets;
};

// Inserts every row under `project_id` with a new id, in list order. A goal whose area is not
// among the areas is left out, and so are a sheet's links to goals that were left out.
void insert_project_graph(database::Connection& connection, const std::string& project_id,
                          ProjectGraph graph);

}  // namespace vellora::services
