/*
 * Implements the request's lookups and the answer factories; both JSON factories dump compactly
 * with strict error handling, so a string that is not valid UTF-8 throws rather than being
 * written.
 */
#include "api/http_types.h"

#include <nlohmann/json.hpp>

namespace vellora::api {

std::optional<std::string_view> HttpRequest::header(std::string_view lower_case_name) const {
  // An exact key match: callers pass the name in lower case, as the server stores every header
  // name.
  auto it = headers.find(std::string(lower_case_name));
  if (it == headers.end()) return std::nullopt;
  return std::string_view(it->second);
}

std::optional<std::string_view> HttpRequest::query_value(std::string_view name) const {
  // The first pair with that name wins; a repeated query key's later values are ignored here.
  for (const auto& [key, value] : query)
    if (key == name) return std::string_view(value);
  return std::nullopt;
}

const std::string& HttpRequest::path_param(const std::string& name) const {
  return path_params.at(name);
}

HttpResponse HttpResponse::json(int status, const nlohmann::json& value) {
  return {status,
          "application/json",
          value.dump(-1, ' ', false, nlohmann::json::error_handler_t::strict),
          {}};
}

HttpResponse HttpResponse::json(int status, const nlohmann::ordered_json& value) {
  return {status,
          "application/json",
          value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::strict),
          {}};
}

HttpResponse HttpResponse::no_content() {
  return {204, "", "", {}};
}

HttpResponse HttpResponse::bytes(int status, std::string content_type, std::string body) {
  return {status, std::move(content_type), std::move(body), {}};
}

}  // namespace vellora::api
