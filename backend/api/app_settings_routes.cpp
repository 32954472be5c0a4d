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

  Route get;
  get.method = "GET";
  get.path = path;
  get.handler = [library](RequestContext&) {
    return record_answer(200, services::get_app_settings(*library));
  };
  get.doc.summary = "Get application settings";
  get.doc.tag = "projects";
  get.doc.success_schema = schemas::schema_ref<AppSettings>();
  router.add(std::move(get));

  Route save;
  save.method = "PUT";
  save.path = path;
  save.handler = [library](RequestContext& context) {
    auto value = parse_body<AppSettings>(context.request());
    return record_answer(200, services::save_app_settings(*library, std::move(value)));
  };
  save.doc.summary = "Save application settings";
  save.doc.tag = "projects";
  save.doc.success_schema = schemas::schema_ref<AppSettings>();
  save.doc.body_schema = schemas::schema_ref<AppSettings>();
  router.add(std::move(save));
}

}  // namespace vellora::api
