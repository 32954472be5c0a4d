#include <SQLiteCpp/SQLiteCpp.h>

#include "api/request_body.h"
#include "api/routes.h"
#include "database/engine.h"
#include "schemas/health_records.h"
#include "settings.h"

namespace vellora::api {

void add_health_routes(Router& router, const std::string& api_prefix, const Settings& settings) {
  schemas::HealthResponse answer;
  answer.service = settings.app_name;
  answer.app_version = settings.app_version;
  answer.api_version = settings.api_version;
  answer.database.schema_version = settings.schema_version;

  Route health;
  health.method = "GET";
  health.path = api_prefix + "/health";
  health.uses_database = true;
  // A probe of whether the service lives answers without queueing behind the workers.
  health.answers_at_once = true;
  health.handler = [answer](RequestContext& context) {
    // The connection's kept statement: preparing the probe cost more than running it.
    static const std::string kProbe = "SELECT 1";
    context.session().connection().prepare(kProbe)->executeStep();
    return record_answer(200, answer);
  };
  health.doc.summary = "Health check";
  health.doc.tag = "system";
  health.doc.success_schema = schemas::schema_ref<schemas::HealthResponse>();
  router.add(std::move(health));
}

}  // namespace vellora::api
