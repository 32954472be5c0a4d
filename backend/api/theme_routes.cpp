#include "api/routes.h"

namespace vellora::api {

void add_theme_routes(Router&, const std::string&, const RouteServices&) {}

}  // namespace vellora::api
