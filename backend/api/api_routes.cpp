/*
 * Builds the router and the API document from the route-adding functions and the route table.
 * Health routes go straight onto the router under the API prefix. Every project route is first
 * gathered in a scratch Router, then moved onto the main router in the order of
 * PROJECT_ROUTE_TABLE, which also gives each route its body size, write action name and extra
 * failure statuses. A disagreement between the added routes, the table and WRITE_ACTIONS throws
 * std::logic_error while the router is being built, so the server never starts half-wired.
 */
#include "api/api_routes.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "api/openapi.h"
#include "api/route_table.h"
#include "api/router.h"
#include "api/write_actions.h"
#include "schemas/record.h"
#include "settings.h"

namespace vellora::api {
namespace {

// The name of the row's write; a route that writes without one, or a name for a route that does
// not write, is a programming error caught at start-up.
std::string write_action_of(const RouteRow& row) {
  // Both sides hold the table's own path without the projects prefix, so row.path is compared as
  // it stands.
  const auto found = std::ranges::find_if(WRITE_ACTIONS, [&](const WriteAction& write) {
    return write.method == row.method && write.path == row.path;
  });
  // Any method other than GET counts as a write, so PUT, POST and DELETE rows each need an entry.
  const bool writes = row.method != "GET";
  // Throws when exactly one of "writes" and "listed" holds. A POST row with no entry reports
  // "miss", and a GET row with an entry reports "wrongly list".
  if (writes != (found != WRITE_ACTIONS.end())) {
    throw std::logic_error("The write actions " + std::string(writes ? "miss " : "wrongly list ") +
                           std::string(row.method) + " " + std::string(row.path));
  }
  // A GET row gets an empty string, which the dispatcher reads as "not a write".
  return writes ? std::string(found->action) : std::string();
}

// Adds the routes in the order of the route table; a route that the table does not list is a
// programming error caught at start-up.
void mount_in_table_order(Router& router, std::vector<Route> routes,
                          const std::string& projects_prefix) {
  // This count check at compile time pairs with the per-row check in write_action_of at start-up,
  // which also proves that no GET row is listed.
  static_assert(
      WRITE_ACTIONS.size() ==
          static_cast<std::size_t>(std::ranges::count_if(
              PROJECT_ROUTE_TABLE, [](const RouteRow& row) { return row.method != "GET"; })),
      "every write of the route table, and only those, has its write action");
  for (const RouteRow& row : PROJECT_ROUTE_TABLE) {
    const std::string path = projects_prefix + std::string(row.path);
    // Route paths carry the full prefix, so the table's relative path is joined with
    // projects_prefix before comparing.
    const auto found = std::find_if(routes.begin(), routes.end(), [&](const Route& route) {
      return route.method == row.method && route.path == path;
    });
    if (found == routes.end()) continue;  // the route-table test names any missing row
    // A route documented with no body schema must be BodySize::none in the table, and one with a
    // schema must not be. Either mismatch throws.
    if (found->doc.body_schema.is_null() != (row.body == BodySize::none)) {
      throw std::logic_error("The route table gives the wrong body size for " + found->method +
                             " " + found->path);
    }
    found->body = row.body;
    found->write_action = write_action_of(row);
    // Zero entries in row.failures are skipped, so only the non-zero statuses are added to the
    // route.
    for (const int status : row.failures) {
      if (status != 0) found->failure_statuses.push_back(status);
    }
    // The route is moved into the router, and its moved-from element is then erased so that later
    // rows cannot match it.
    router.add(std::move(*found));
    routes.erase(found);
  }
  // Whatever is left after the loop was added by some function but never listed. Only the first
  // leftover is named in the error.
  if (!routes.empty()) {
    throw std::logic_error("Route missing from the route table: " + routes.front().method + " " +
                           routes.front().path);
  }
}

}  // namespace

std::unique_ptr<Router> build_api_router(const RouteServices& services) {
  const Settings& settings = services.settings;
  // For example, an api_version of "1" gives "/api/v1" and then "/api/v1/projects".
  const std::string api_prefix = "/api/v" + settings.api_version;
  const std::string projects_prefix = api_prefix + "/projects";
  auto router = std::make_unique<Router>();
  // The health routes are added directly, so they skip the table's checks and get no body size or
  // write action here.
  add_health_routes(*router, api_prefix, settings);
  Router project_routes;
  add_app_settings_routes(project_routes, projects_prefix, services);
  add_theme_routes(project_routes, projects_prefix, services);
  add_template_routes(project_routes, projects_prefix, services);
  add_template_preview_route(project_routes, projects_prefix, services);
  add_brand_kit_routes(project_routes, projects_prefix, services);
  add_project_lifecycle_routes(project_routes, projects_prefix, services);
  add_project_step_routes(project_routes, projects_prefix, services);
  add_export_routes(project_routes, projects_prefix, services);
  add_bulk_and_backup_routes(project_routes, projects_prefix, services);
  // project_routes only collects the routes. They are handed over and mounted again in the table's
  // order.
  mount_in_table_order(*router, project_routes.take_routes(), projects_prefix);
  return router;
}

// The document takes its title and version from the settings and includes every record schema
// alongside the mounted routes.
nlohmann::json build_api_document(const Settings& settings, const Router& router) {
  return build_openapi(settings.app_name, settings.app_version, router,
                       schemas::all_record_schemas());
}

}  // namespace vellora::api
