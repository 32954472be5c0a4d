// The routes that act on several projects or on whole projects as files: the bulk action, the
// import of a backup, and the backup of one project.
#include "api/request_body.h"
#include "api/routes.h"
#include "database/session.h"
#include "services/bulk_actions.h"
#include "services/project_backup.h"

#include <utility>

namespace vellora::api {

void add_bulk_and_backup_routes(Router& router, const std::string& projects_prefix,
                                const RouteServices& route_services) {
  const services::ProjectServices services{route_services.settings, route_services.library};
  router.add(documented_route(
      "POST", projects_prefix + "/bulk-action", true, "Apply one action to several projects", 200,
      schemas::schema_ref<schemas::BulkProjectActionResponse>(),
      schemas::schema_ref<schemas::BulkProjectAction>(), [services](RequestContext& context) {
        const auto request = parse_body<schemas::BulkProjectAction>(context.request());
        return record_answer(
            200, services::apply_bulk_project_action(context.session(), services, request));
      }));
  router.add(documented_route(
      "POST", projects_prefix + "/import", true, "Import a project backup", 201,
      schemas::schema_ref<schemas::ProjectDetail>(),
      schemas::schema_ref<schemas::ProjectImportRequest>(), [services](RequestContext& context) {
        auto request = parse_body<schemas::ProjectImportRequest>(context.request());
        // The body's text is in the record now; a large backup is not held twice while it is read.
        std::string().swap(context.request().body);
        return record_answer(
            201, services::import_project_backup(context.session(), services, std::move(request)));
      }));
  router.add(documented_route(
      "POST", projects_prefix + "/{project_id}/backup", true, "Back a project up to a file", 201,
      schemas::schema_ref<schemas::BackupResponse>(), nullptr, [services](RequestContext& context) {
        return record_answer(
            201, services::create_project_backup(context.session(), services,
                                                 context.request().path_param("project_id")));
      }));
}

}  // namespace vellora::api
