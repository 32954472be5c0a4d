/*
 * Runs one action over a selection of projects, with each id handled once. The parameter checks
 * run once, before any project is touched. Then apply_to_project handles each project in turn.
 * Field edits go through change_project, which opens and commits one transaction per project.
 * Archive, restore, duplicate, export and delete hand off to their own calls. The response gathers
 * duplicated projects, exports and deleted ids as the loop runs, and a summary of each project is
 * added at the end.
 */
#include "services/bulk_actions.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/environment.h"
#include "database/session.h"
#include "models/row_store.h"
#include "service_rules/naming_rules.h"
#include "services/api_error.h"
#include "services/packet_exports.h"
#include "services/packet_templates.h"
#include "services/palettes.h"
#include "services/project_settings_views.h"
#include "settings.h"

namespace vellora::services {
namespace {

using nlohmann::json;
using namespace schemas;

// Each id once, at its first place.
std::vector<std::string> distinct_ids(const std::vector<std::string>& ids) {
  // The set remembers ids already taken; insert reports false for a repeat, so ["a", "b", "a"]
  // gives ["a", "b"] in first-seen order, and no project is acted on or summarised twice.
  std::vector<std::string> distinct;
  std::set<std::string> seen;
  for (const auto& id : ids) {
    if (seen.insert(id).second) distinct.push_back(id);
  }
  return distinct;
}

// An absent parameter and an empty one are refused alike.
bool missing_or_empty(const std::optional<std::string>& value) {
  return !value || value->empty();
}

// The refusals of the action's parameter; the same for every project, so they come before the
// first project is loaded.
void check_parameters(const ProjectServices& services, const BulkProjectAction& request,
                      std::size_t project_count) {
  const std::string& action = request.action;
  // Actions that take no parameter, and names matching no branch, pass with no check;
  // apply_to_project also does nothing for an unmatched name.
  if (action == "assign_theme") {
    if (missing_or_empty(request.theme_id))
      throw services::ApiError(422, "Select a theme for bulk assignment.");
    if (!_theme_exists(services.library, *request.theme_id))
      throw services::ApiError(422, "Unknown packet theme.");
  } else if (action == "update_template") {
    if (missing_or_empty(request.packet_template_id))
      throw services::ApiError(422, "Select a packet template.");
    // The id must match a listed template exactly; the list is read once for the whole selection.
    const auto templates = list_template_library(services.library);
    if (std::ranges::none_of(templates, [&](const PacketTemplateLibraryItem& item) {
          return item.id == *request.packet_template_id;
        }))
      throw services::ApiError(422, "Unknown packet template.");
  } else if (action == "update_school_year") {
    if (!request.school_year) throw services::ApiError(422, "Enter a school year.");
  } else if (action == "assign_export_location") {
    if (!request.export_location) throw services::ApiError(422, "Enter an export location.");
  } else if (action == "rename") {
    // Checked against the deduplicated count, so the same id given twice still counts as one
    // project.
    if (project_count > 1) throw services::ApiError(422, "Rename one project at a time.");
    // A name with nothing left after trimming is refused like an absent one.
    if (!trimmed_or_null(request.project_name.value_or("")))
      throw services::ApiError(422, "Enter a project name.");
  }
}

// Loads the project (404), applies `change`, stamps the update time and commits.
template <class Change>
void change_project(database::Session& session, const std::string& project_id, Change&& change) {
  // The immediate transaction is opened before the project is loaded, so loading, changing and
  // updating one project sit in one transaction that commits on its own.
  auto transaction = session.begin_immediate();
  models::LoadedProject loaded = get_project(session, project_id);
  change(loaded);
  _touch(loaded.project);
  models::update(session.connection(), loaded.project);
  transaction.commit();
}

void set_settings(models::LoadedProject& loaded, const json& changes) {
  // The changed keys are merged into the project's settings through _settings_with, and the whole
  // result is stored back as text.
  loaded.project.settings_json = _settings_with(loaded, changes).dump();
}

// Applies the action to one project, adding what it answers to `response`.
void apply_to_project(database::Session& session, const ProjectServices& services,
                      const BulkProjectAction& request, const std::string& project_id,
                      BulkProjectActionResponse& response) {
  const std::string& action = request.action;
  if (action == "archive" || action == "restore") {
    // Both actions share one call; the flag says which direction.
    set_archived(session, services, project_id, action == "archive");
  } else if (action == "duplicate") {
    response.duplicated_projects.push_back(
        duplicate_project(session, services, project_id, request.duplicate_options));
  } else if (action == "assign_theme") {
    change_project(session, project_id, [&](models::LoadedProject& loaded) {
      // The dereference relies on check_parameters having refused an absent or empty theme id.
      set_settings(loaded, {{"theme_id", *request.theme_id}});
    });
  } else if (action == "update_template") {
    change_project(session, project_id, [&](models::LoadedProject& loaded) {
      set_settings(loaded, {{"packet_template_id", *request.packet_template_id}});
    });
  } else if (action == "update_school_year") {
    change_project(session, project_id, [&](models::LoadedProject& loaded) {
      loaded.project.school_year = trim_white_space(*request.school_year);
    });
  } else if (action == "assign_export_location") {
    change_project(session, project_id, [&](models::LoadedProject& loaded) {
      // The project's current export settings are read, and only the last export location is
      // replaced, so the other export settings are written back as they were.
      ExportSettings settings = _export_settings(read_context(services), loaded);
      settings.last_export_location = trim_white_space(*request.export_location);
      set_settings(loaded, {{"export_settings", to_json(settings)}});
    });
  } else if (action == "export") {
    ExportAllResponse exported =
        generate_all_pdf_exports(session, services, project_id, ExportRequest{});
    // Each project's exports are moved onto the end of the response, so they appear in project
    // order.
    std::ranges::move(exported.exports, std::back_inserter(response.exports));
  } else if (action == "delete") {
    delete_project(session, project_id);
    response.deleted_project_ids.push_back(project_id);
  } else if (action == "rename") {
    change_project(session, project_id, [&](models::LoadedProject& loaded) {
      loaded.project.name = trim_white_space(*request.project_name);
    });
  }
}

}  // namespace

BulkProjectActionResponse apply_bulk_project_action(database::Session& session,
                                                    const ProjectServices& services,
                                                    const BulkProjectAction& request) {
  const std::vector<std::string> project_ids = distinct_ids(request.project_ids);
  BulkProjectActionResponse response;
  // An empty selection answers an empty response before any check, so even a missing parameter is
  // not refused then.
  if (project_ids.empty()) return response;
  // Checked before the loop, so a refused parameter leaves every project unchanged.
  check_parameters(services, request, project_ids.size());
  for (const auto& project_id : project_ids)
    apply_to_project(session, services, request, project_id, response);
  // Summaries are read after every project is handled, so they show the final state. Deleted
  // projects have none, and duplicates are answered through duplicated_projects instead.
  if (request.action != "delete" && request.action != "duplicate") {
    for (const auto& project_id : project_ids)
      response.projects.push_back(project_summary(session, services, project_id));
  }
  return response;
}

}  // namespace vellora::services
