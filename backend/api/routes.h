#pragma once
// The route groups that the application mounts under its API prefix, in declaration order.
#include <string>

#include "api/router.h"

namespace vellora::api {

struct ApplicationInfo;

void add_health_routes(Router& router, const std::string& prefix, const ApplicationInfo& info);

}  // namespace vellora::api
