// The project lifecycle routes: the list and creation on the prefix itself, then the rows on one
// project. Each row is its own router.add, in table order, so the step saves and exports that
// come later slot in between.
#include <memory>

#include "api/request_body.h"
#include "api/routes.h"
#include "database/session.h"
#include "services/project_lifecycle.h"
#include "settings.h"

namespace vellora::api {
namespace {

using schemas::DuplicateOptions;
using schemas::ProjectCreate;
using schemas::ProjectDetail;
using schemas::ProjectSearchFilters;
using schemas::ProjectSummary;

constexpr const char* kTag = "projects";
constexpr const char* kProjectIdParameter = "project_id";

Route route(std::string method, std::string path, std::string summary, int success_status,
            nlohmann::json success_schema, nlohmann::json body_schema,
            std::function<HttpResponse(RequestContext&)> handler) {
  Route added;
  added.method = std::move(method);
  added.path = std::move(path);
  added.uses_database = true;
  added.handler = std::move(handler);
  added.doc.summary = std::move(summary);
  added.doc.tag = kTag;
  added.doc.success_status = success_status;
  added.doc.success_schema = std::move(success_schema);
  added.doc.body_schema = std::move(body_schema);
  return added;
}

std::string project_id(RequestContext& context) {
  return context.request().path_param(kProjectIdParameter);
}

std::vector<nlohmann::json> filter_parameters() {
  const nlohmann::json schema = schemas::record_schema<ProjectSearchFilters>();
  std::vector<nlohmann::json> parameters;
  for (const auto& [name, property] : schema["properties"].items())
    parameters.push_back(
        {{"name", name}, {"in", "query"}, {"required", false}, {"schema", property}});
  return parameters;
}

}  // namespace

void add_project_lifecycle_routes(Router& router, const std::string& projects_prefix,
                                  const RouteServices& route_services) {
  const services::ProjectServices services{route_services.settings, route_services.library};
  const std::string project_path = projects_prefix + "/{project_id}";
  const nlohmann::json detail_schema = schemas::schema_ref<ProjectDetail>();
  const nlohmann::json summary_schema = schemas::schema_ref<ProjectSummary>();

  Route list = route(
      "GET", projects_prefix, "List projects", 200, {{"type", "array"}, {"items", summary_schema}},
      nullptr, [services](RequestContext& context) {
        const auto filters = schemas::parse_query<ProjectSearchFilters>(context.request().query);
        return record_answer(200, services::list_projects(context.session(), services, filters));
      });
  list.doc.query_parameters = filter_parameters();
  router.add(std::move(list));
  router.add(route("POST", projects_prefix, "Create a project", 201, detail_schema,
                   schemas::schema_ref<ProjectCreate>(), [services](RequestContext& context) {
                     const auto body = parse_body<ProjectCreate>(context.request());
                     return record_answer(
                         201, services::create_project(context.session(), services, body.name));
                   }));
  router.add(route("GET", project_path, "Read a project", 200, detail_schema, nullptr,
                   [services](RequestContext& context) {
                     return record_answer(200, services::project_detail(context.session(), services,
                                                                        project_id(context)));
                   }));
  Route duplicate =
      route("POST", project_path + "/duplicate", "Duplicate a project", 201, detail_schema,
            schemas::schema_ref<DuplicateOptions>(), [services](RequestContext& context) {
              const auto options = parse_optional_body<DuplicateOptions>(context.request());
              return record_answer(201, services::duplicate_project(context.session(), services,
                                                                    project_id(context), options));
            });
  duplicate.doc.body_required = false;
  router.add(std::move(duplicate));
  router.add(route("DELETE", project_path, "Delete an archived project", 204, nullptr, nullptr,
                   [](RequestContext& context) {
                     services::delete_project(context.session(), project_id(context));
                     return HttpResponse::no_content();
                   }));
  router.add(route("POST", project_path + "/archive", "Archive a project", 200, summary_schema,
                   nullptr, [services](RequestContext& context) {
                     return record_answer(200, services::set_archived(context.session(), services,
                                                                      project_id(context), true));
                   }));
  router.add(route("POST", project_path + "/restore", "Restore an archived project", 200,
                   summary_schema, nullptr, [services](RequestContext& context) {
                     return record_answer(200, services::set_archived(context.session(), services,
                                                                      project_id(context), false));
                   }));
}

}  // namespace vellora::api
