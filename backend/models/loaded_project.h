#pragma once
// A project with every row that the services read and change through it, loaded with a fixed
// number of queries whatever its size (the project list reads less: project_summary_rows.h). Export
// rows are the one history that grows without bound, so a load leaves them out and `load_export`
// reads the one that a request names.
#include "database/connection.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/table_rows.h"

namespace vellora::models {

// Only live rows (deleted_at null); a link counts when both its goal and its data sheet are live.
struct LoadedProject {
  Project project;
  std::optional<Student> student;
  std::vector<ServiceArea> service_areas;  // by position
  std::vector<Goal> goals;                 // by position
  std::optional<AtAGlance> at_a_glance;
  std::vector<DataSheet> data_sheets;          // in the order stored
  std::vector<PacketVersion> packet_versions;  // in the order stored
  // By goal position, then data sheet in the order stored.
  std::vector<GoalDataSheetLink> goal_data_sheets;

  // The ids of the goal's data sheets, in the order stored.
  std::vector<std::string> data_sheet_ids_of(std::string_view goal_id) const;
  // The ids of the data sheet's goals, by goal position.
  std::vector<std::string> goal_ids_of(std::string_view data_sheet_id) const;
};

// Nothing when no live project has the id. The queries run in one savepoint, so the rows agree
// with each other even outside a transaction.
std::optional<LoadedProject> load_project(database::Connection& connection,
                                          std::string_view project_id);

// The live export with the id, of a live packet version of the live project; nothing otherwise.
std::optional<Export> load_export(database::Connection& connection, std::string_view project_id,
                                  std::string_view export_id);

}  // namespace vellora::models
