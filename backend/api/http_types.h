#pragma once
// Plain request and answer values that handlers see; the HTTP server converts to and from them,
// so no handler depends on the server library.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace vellora::api {

struct HttpRequest {
  std::string method{};                                      // upper case, e.g. "GET"
  std::string path{};                                        // percent-decoded, without the query
  std::vector<std::pair<std::string, std::string>> query{};  // decoded, in order
  std::map<std::string, std::string> headers{};              // names in lower case
  std::string body{};
  std::map<std::string, std::string> path_params{};  // filled by the router
  std::uint16_t local_port = 0;                      // the port the request arrived on

  std::optional<std::string_view> header(std::string_view lower_case_name) const;
  std::optional<std::string_view> query_value(std::string_view name) const;
  const std::string& path_param(const std::string& name) const;
};

struct HttpResponse {
  int status = 200;
  std::string content_type{};
  std::string body{};
  std::vector<std::pair<std::string, std::string>> headers{};

  // Compact UTF-8 JSON; records answer ordered JSON so their fields keep the declared order.
  static HttpResponse json(int status, const nlohmann::json& value);
  static HttpResponse json(int status, const nlohmann::ordered_json& value);
  static HttpResponse no_content();
  static HttpResponse bytes(int status, std::string content_type, std::string body);
};

}  // namespace vellora::api
