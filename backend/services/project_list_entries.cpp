/*
 * Brings the stored project-list entries up to date: each project marked stale gets its entry
 * rewritten from its summary rows, or, when those rows no longer load, only loses its mark.
 */
#include "services/project_list_entries.h"

#include "models/project_summary_rows.h"
#include "services/project_answers.h"

namespace vellora::services {

void refresh_list_entries(database::Connection& connection) {
  for (const auto& project_id : models::stale_list_entries(connection)) {
    if (const auto rows = models::load_project_summary_rows(connection, project_id))
      models::write_list_entry(connection, project_id, _list_facts(*rows));
    else
      models::remove_stale_mark(connection, project_id);
  }
}

}  // namespace vellora::services
