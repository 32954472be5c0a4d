/*
 * Inserts the graph in three passes: areas, then goals, then sheets. Each pass records which new
 * id each source id received, so the next pass can rewrite its references. The order is required:
 * goals look up their area's new id, and sheet links look up their goals' new ids.
 */
#include "services/project_graph.h"

#include <map>

#include "models/row_store.h"

namespace vellora::services {

void insert_project_graph(database::Connection& connection, const std::string& project_id,
                          ProjectGraph graph) {
  std::map<std::string, std::string> new_area_ids;
  for (ProjectGraph::Area& area : graph.areas) {
    // The id is cleared so the insert gives the row a fresh one, which is read back just below to
    // fill the map.
    area.row.id.clear();
    area.row.project_id = project_id;
    models::insert(connection, area.row);
    new_area_ids[area.source_id] = area.row.id;
  }
  std::map<std::string, std::string> new_goal_ids;
  for (ProjectGraph::Goal& goal : graph.goals) {
    const auto area = new_area_ids.find(goal.source_area_id);
    if (area == new_area_ids.end()) continue;
    goal.row.id.clear();
    goal.row.project_id = project_id;
    goal.row.service_area_id = area->second;
    models::insert(connection, goal.row);
    // The new id is moved rather than copied because the whole row is reset on the next line.
    new_goal_ids[goal.source_id] = std::move(goal.row.id);
    // Stored: its texts, which may be long, go before the next goal's are copied.
    goal.row = {};
  }
  for (ProjectGraph::Sheet& sheet : graph.sheets) {
    sheet.row.id.clear();
    sheet.row.project_id = project_id;
    models::insert(connection, sheet.row);
    std::vector<std::string> goal_ids;
    for (const std::string& goal_id : sheet.source_goal_ids) {
      if (const auto found = new_goal_ids.find(goal_id); found != new_goal_ids.end())
        goal_ids.push_back(found->second);
    }
    // Links are written after the sheet's insert because they need its new id. A sheet whose goals
    // were all dropped gets an empty link list.
    models::replace_goal_links(connection, sheet.row.id, goal_ids);
  }
}

}  // namespace vellora::services
