#pragma once
// Reading a request body as JSON under the media-type rule: application/json, a +json type, or no
// declared type at all.
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "api/http_types.h"

namespace vellora::api {

// The body as JSON; throws schemas::ValidationError (location "body") when it is absent, not
// declared as JSON, or not valid JSON.
nlohmann::json read_json_body(const HttpRequest& request);

// For routes whose body record is optional: std::nullopt when the body is absent or empty.
std::optional<nlohmann::json> read_optional_json_body(const HttpRequest& request);

}  // namespace vellora::api
