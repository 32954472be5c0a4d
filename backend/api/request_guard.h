#pragma once
// Refuses the requests that a web page of another site can send: the service listens on a fixed
// loopback port, so any page the user visits can reach it.
#include <cstdint>
#include <string_view>

#include "api/http_types.h"

namespace vellora::api {

// Throws services::ApiError 403 when the request's Host is not this service's own address with the
// port the request arrived on (`local_port`): a page whose host name was made to resolve to
// 127.0.0.1 sends its own name (DNS rebinding). Taken are 127.0.0.1, [::1], localhost and
// `configured_host`, with or without the port (the port is then the HTTP default).
void refuse_foreign_host(const HttpRequest& request, std::string_view configured_host);

// Throws services::ApiError 403 when a request that may change data (any method but GET, HEAD
// and OPTIONS) carries an Origin outside the CORS list and other than the service's own (its
// documentation page). Requests without an Origin come from the desktop program's own clients and
// other local programs, not from web pages, and pass.
void refuse_foreign_origin(const HttpRequest& request, std::string_view configured_host);

}  // namespace vellora::api
