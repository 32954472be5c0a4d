#pragma once
// Cross-origin permissions for the desktop web view's origins and the UI development server.
#include <optional>
#include <string_view>

#include "api/http_types.h"

namespace vellora::api {

// True for the origins that the CORS layer permits.
bool origin_allowed(std::string_view origin);

// Answers a CORS preflight (OPTIONS with Access-Control-Request-Method) itself; any other request
// gets std::nullopt and goes on to routing.
std::optional<HttpResponse> answer_preflight(const HttpRequest& request);

// Adds the permission headers to an answer when the request's origin is allowed.
void add_cors_headers(const HttpRequest& request, HttpResponse& response);

}  // namespace vellora::api
