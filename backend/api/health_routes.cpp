#include <SQLiteCpp/SQLiteCpp.h>

#include "api/application.h"
#include "api/routes.h"
#include "database/engine.h"

namespace vellora::api {
namespace {

constexpr const char* kPdfEngine = "chromium";

}  // namespace

void add_health_routes(Router& router, const std::string& prefix, const ApplicationInfo& info) {
  Route health;
  health.method = "GET";
  health.path = prefix + "/health";
  health.uses_database = true;
  health.handler = [info](RequestContext& context) {
    context.session().connection().exec("SELECT 1");
    nlohmann::ordered_json body = {
        {"status", "ok"},
        {"service", info.title},
        {"app_version", info.version},
        {"api_version", info.api_version},
        {"database",
         {{"status", "ready"}, {"dialect", "sqlite"}, {"schema_version", info.schema_version}}},
        {"pdf_engine", kPdfEngine},
    };
    return HttpResponse::json(200, body);
  };
  health.doc.summary = "Health check";
  health.doc.tag = "system";
  router.add(std::move(health));
}

}  // namespace vellora::api
