/*
 * Registers the GET and PUT of the application settings at {projects_prefix}/app-settings. Both
 * handlers work only through the shared LibraryFiles, whose address they capture, and both answer
 * the AppSettings record with status 200.
 */
#include "api/request_body.h"
#include "api/routes.h"
#include "services/app_settings.h"
#include "services/library_files.h"

namespace vellora::api {

void add_app_settings_routes(Router& router, const std::string& projects_prefix,
                             const RouteServices& services) {
  using schemas::AppSettings;
  // The library outlives the router; the handlers keep its address.
  const services::LibraryFiles* library = &services.library;
  const std::string path = projects_prefix + "/app-settings";

  // One schema reference serves as both the answer's schema and the PUT body's schema.
  const nlohmann::json settings_schema = schemas::schema_ref<AppSettings>();

  router.add(documented_route("GET", path, false, "Get application settings", 200, settings_schema,
                              nullptr, [library](RequestContext&) {
                                return record_answer(200, services::get_app_settings(*library));
                              }));
  router.add(documented_route("PUT", path, false, "Save application settings", 200, settings_schema,
                              settings_schema, [library](RequestContext& context) {
                                // The body is parsed and checked before the save is called, so a
                                // body that fails parsing throws before anything is written.
                                auto value = parse_body<AppSettings>(context.request());
                                // The answer is the record that the save returns, not the body as
                                // it was sent.
                                return record_answer(
                                    200, services::save_app_settings(*library, std::move(value)));
                              }));
}

}  // namespace vellora::api
