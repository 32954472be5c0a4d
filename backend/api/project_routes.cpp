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

// This name must match the "{project_id}" placeholder written into project_path below, because
// project_id() looks the value up by this name; change both together.
constexpr const char* kProjectIdParameter = "project_id";

std::string project_id(RequestContext& context) {
  return context.request().path_param(kProjectIdParameter);
}

// Each property of the ProjectSearchFilters record schema becomes one query parameter with the
// same name and a copy of that property's schema. All of them are marked not required, so the
// documented query string follows the record's fields with no separate list to keep in step.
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
  // Built once at registration and captured by value into each handler lambda, so every request
  // served by these routes uses the same settings and library.
  const services::ProjectServices services{route_services.settings, route_services.library};
  const std::string project_path = projects_prefix + "/{project_id}";
  const nlohmann::json detail_schema = schemas::schema_ref<ProjectDetail>();
  const nlohmann::json summary_schema = schemas::schema_ref<ProjectSummary>();

  // The list route is kept in a variable rather than passed straight to router.add, so its
  // documentation can be given the filter query parameters before the router takes it.
  Route list = documented_route(
      "GET", projects_prefix, true, "List projects", 200, list_schema(summary_schema), nullptr,
      [services](RequestContext& context) {
        // The filters are parsed from the query string on every request, using the same record
        // whose schema filter_parameters() documents.
        const auto filters = schemas::parse_query<ProjectSearchFilters>(context.request().query);
        return record_answer(200, services::list_projects(context.session(), services, filters));
      });
  list.doc.query_parameters = filter_parameters();
  router.add(std::move(list));
  // Creation uses only the name from the ProjectCreate body and answers 201 with the full project
  // detail.
  router.add(documented_route(
      "POST", projects_prefix, true, "Create a project", 201, detail_schema,
      schemas::schema_ref<ProjectCreate>(), [services](RequestContext& context) {
        const auto body = parse_body<ProjectCreate>(context.request());
        return record_answer(201, services::create_project(context.session(), services, body.name));
      }));
  router.add(documented_route("GET", project_path, true, "Read a project", 200, detail_schema,
                              nullptr, [services](RequestContext& context) {
                                return record_answer(
                                    200, services::project_detail(context.session(), services,
                                                                  project_id(context)));
                              }));
  // The body is optional here. When the request has no body, parse_optional_body gives
  // std::nullopt and duplicate_project receives no options. Setting doc.body_required to false
  // keeps the OpenAPI document in line with this.
  Route duplicate = documented_route(
      "POST", project_path + "/duplicate", true, "Duplicate a project", 201, detail_schema,
      schemas::schema_ref<DuplicateOptions>(), [services](RequestContext& context) {
        const auto options = parse_optional_body<DuplicateOptions>(context.request());
        return record_answer(201, services::duplicate_project(context.session(), services,
                                                              project_id(context), options));
      });
  duplicate.doc.body_required = false;
  router.add(std::move(duplicate));
  // Deletion captures nothing, because delete_project takes only the session and the id. The route
  // answers 204 with no body, which matches its nullptr response schema.
  router.add(documented_route("DELETE", project_path, true, "Delete an archived project", 204,
                              nullptr, nullptr, [](RequestContext& context) {
                                services::delete_project(context.session(), project_id(context));
                                return HttpResponse::no_content();
                              }));
  // Archive and restore call the same set_archived and differ only in the final flag (true here,
  // false below). Both answer the project summary rather than the detail.
  router.add(documented_route("POST", project_path + "/archive", true, "Archive a project", 200,
                              summary_schema, nullptr, [services](RequestContext& context) {
                                return record_answer(
                                    200, services::set_archived(context.session(), services,
                                                                project_id(context), true));
                              }));
  router.add(documented_route(
      "POST", project_path + "/restore", true, "Restore an archived project", 200, summary_schema,
      nullptr, [services](RequestContext& context) {
        return record_answer(
            200, services::set_archived(context.session(), services, project_id(context), false));
      }));
}

}  // namespace vellora::api
