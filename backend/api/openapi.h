#pragma once
// The OpenAPI 3.1 document generated from the route table and the record schemas.
#include <nlohmann/json_fwd.hpp>

#include "api/router.h"

namespace vellora::api {

nlohmann::json build_openapi(const std::string& title, const std::string& version,
                             const Router& router, const nlohmann::json& record_schemas);

}  // namespace vellora::api
