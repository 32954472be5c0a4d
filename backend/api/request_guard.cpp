/*
 * Guards the service against requests from foreign web pages by checking the Host and Origin
 * headers against the service's own address. split_host parses a header value into a lower-case
 * name and a port, defaulting to 80. names_this_service then accepts it only at the port the
 * request arrived on, and only for a loopback name or the configured host. refuse_foreign_host
 * applies this check to the Host header. refuse_foreign_origin lets read-only methods through and
 * checks a present Origin against the CORS list and the service's own http origin. Both refuse by
 * throwing ApiError 403.
 */
#include "api/request_guard.h"

#include <array>
#include <charconv>
#include <optional>
#include <string>

#include "api/cors.h"
#include "services/api_error.h"
#include "text/ascii.h"

namespace vellora::api {
namespace {

constexpr int kForbidden = 403;
// A Host with no port counts as port 80, so it matches only when the request arrived on port 80.
constexpr std::uint16_t kDefaultHttpPort = 80;
constexpr std::array<std::string_view, 3> kLoopbackNames = {"127.0.0.1", "[::1]", "localhost"};
constexpr std::array<std::string_view, 3> kReadOnlyMethods = {"GET", "HEAD", "OPTIONS"};
constexpr std::string_view kWhiteSpace = " \t";
constexpr std::string_view kHttpScheme = "http://";

struct HostAndPort {
  std::string name;  // lower case; an IPv6 address keeps its brackets
  std::uint16_t port = kDefaultHttpPort;
};

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

// "name", "name:port", "[v6]" or "[v6]:port"; std::nullopt for anything else.
std::optional<HostAndPort> split_host(std::string_view value) {
  value = trimmed(value);
  std::size_t name_end = 0;
  // A bracketed IPv6 name ends at ']' and keeps its brackets. Otherwise the first ':' ends the
  // name, so an unbracketed "::1" gives an empty name and is refused.
  if (value.starts_with('[')) {
    name_end = value.find(']');
    if (name_end == std::string_view::npos) return std::nullopt;
    ++name_end;
  } else {
    name_end = value.find(':');
    if (name_end == std::string_view::npos) name_end = value.size();
  }
  HostAndPort host{text::ascii_lower(value.substr(0, name_end))};
  if (host.name.empty()) return std::nullopt;
  std::string_view rest = value.substr(name_end);
  if (rest.empty()) return host;
  if (!rest.starts_with(':')) return std::nullopt;
  rest.remove_prefix(1);
  // from_chars into a uint16_t rejects ports above 65535, and the end check refuses trailing text.
  // For example, "localhost:80x" and "localhost:" both give std::nullopt.
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), host.port);
  if (rest.empty() || error != std::errc() || end != rest.data() + rest.size()) return std::nullopt;
  return host;
}

// The configured host as a Host header names it: an IPv6 address in brackets.
std::string host_name_of(std::string_view configured_host) {
  std::string name = text::ascii_lower(configured_host);
  // A configured "::1" becomes "[::1]", the form split_host keeps, so the two compare equal.
  if (name.find(':') != std::string::npos && !name.starts_with('[')) name = "[" + name + "]";
  return name;
}

bool names_this_service(const HostAndPort& host, std::string_view configured_host,
                        std::uint16_t local_port) {
  // The port is compared first, so a loopback name at a different port is refused.
  if (host.port != local_port) return false;
  for (std::string_view name : kLoopbackNames)
    if (host.name == name) return true;
  return host.name == host_name_of(configured_host);
}

// The service's own pages (the API documentation) send the service's own origin.
bool is_own_origin(std::string_view origin, std::string_view configured_host,
                   const HttpRequest& request) {
  if (!origin.starts_with(kHttpScheme)) return false;
  const auto host = split_host(origin.substr(kHttpScheme.size()));
  return host && names_this_service(*host, configured_host, request.local_port);
}

}  // namespace

void refuse_foreign_host(const HttpRequest& request, std::string_view configured_host) {
  const auto value = request.header("host");
  // A request with no Host header is refused the same way as one naming another host.
  const auto host = value ? split_host(*value) : std::nullopt;
  if (!host || !names_this_service(*host, configured_host, request.local_port)) {
    throw services::ApiError(kForbidden, "The request's Host is not this service's own address.");
  }
}

void refuse_foreign_origin(const HttpRequest& request, std::string_view configured_host) {
  // GET, HEAD and OPTIONS return before the Origin header is looked at.
  for (std::string_view method : kReadOnlyMethods)
    if (request.method == method) return;
  const auto origin = request.header("origin");
  // A present Origin is refused only when both checks reject it: it is not in the CORS list, and
  // it is not this service's own address and port.
  if (origin && !origin_allowed(*origin) && !is_own_origin(*origin, configured_host, request)) {
    throw services::ApiError(kForbidden,
                             "Requests from this web page's origin may not change data.");
  }
}

}  // namespace vellora::api
