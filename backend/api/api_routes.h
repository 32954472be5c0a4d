#pragma once
// Every route of the API in the order they are matched, and the OpenAPI document of them: what the
// server answers with, and what the build writes for the web page's record types.
#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "api/routes.h"

namespace vellora::api {

// The handlers keep references to `services`, which must outlive the router.
std::unique_ptr<Router> build_api_router(const RouteServices& services);

nlohmann::json build_api_document(const Settings& settings, const Router& router);

}  // namespace vellora::api
