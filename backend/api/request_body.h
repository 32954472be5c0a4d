#pragma once
// Request bodies and record answers. A body is read as JSON when the request declares
// application/json, a +json type, or no media type at all.
#include <optional>
#include <vector>

#include "api/http_types.h"
#include "schemas/record.h"

namespace vellora::api {

// Throws schemas::ValidationError (location "body") when the body is absent or declared as
// something other than JSON.
void require_json_body(const HttpRequest& request);

// The body read into record T; every error becomes the 422 list.
template <schemas::Record T>
T parse_body(const HttpRequest& request) {
  require_json_body(request);
  return schemas::parse_json_text<T>(request.body, {"body"});
}

// For routes whose body record is optional: std::nullopt when the body is absent or empty.
template <schemas::Record T>
std::optional<T> parse_optional_body(const HttpRequest& request) {
  if (request.body.empty()) return std::nullopt;
  return parse_body<T>(request);
}

// A record (or list of records) as the JSON answer, fields in declared order.
template <schemas::Record T>
HttpResponse record_answer(int status, const T& record) {
  return HttpResponse::bytes(status, "application/json", schemas::to_json_text(record));
}

template <schemas::Record T>
HttpResponse record_answer(int status, const std::vector<T>& records) {
  return HttpResponse::bytes(status, "application/json", schemas::to_json_text(records));
}

}  // namespace vellora::api
