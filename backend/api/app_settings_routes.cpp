#include "api/routes.h"

namespace vellora::api {

void add_app_settings_routes(Router&, const std::string&, const RouteServices&) {}

}  // namespace vellora::api
