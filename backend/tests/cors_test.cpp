/*
 * Tests the CORS rules in api/cors. answer_preflight turns a preflight into a 200 that echoes the
 * origin when the origin, requested method and requested headers are all allowed, and into a 400
 * without Allow-Origin otherwise. It gives nothing for a request without a requested method.
 * add_cors_headers adds Allow-Origin only for an allowed origin.
 */
#include <gtest/gtest.h>

#include "api/cors.h"

namespace vellora::api {
namespace {

// Request header keys are lower-case, and the requested-headers entry is left out when empty.
HttpRequest preflight(std::string origin, std::string method, std::string headers) {
  HttpRequest request{.method = "OPTIONS", .path = "/api/v1/health"};
  request.headers = {{"origin", std::move(origin)},
                     {"access-control-request-method", std::move(method)}};
  if (!headers.empty()) request.headers["access-control-request-headers"] = std::move(headers);
  return request;
}

// Exact, case-sensitive match on the response header name; the first match wins.
std::optional<std::string> header_of(const HttpResponse& response, const std::string& name) {
  for (const auto& [key, value] : response.headers)
    if (key == name) return value;
  return std::nullopt;
}

TEST(Cors, PreflightFromEachAllowedOriginSucceeds) {
  for (std::string origin :
       {"http://127.0.0.1:1420", "http://localhost:1420", "vellora://localhost",
        "http://vellora.localhost", "https://vellora.localhost"}) {
    auto answer = answer_preflight(preflight(origin, "PUT", "Content-Type"));
    ASSERT_TRUE(answer) << origin;
    EXPECT_EQ(answer->status, 200) << origin;
    EXPECT_EQ(header_of(*answer, "Access-Control-Allow-Origin"), origin);
    // No credentials header is granted even to an allowed origin.
    EXPECT_FALSE(header_of(*answer, "Access-Control-Allow-Credentials"));
  }
}

TEST(Cors, DisallowedPreflightsGetNoPermission) {
  struct Case {
    std::string origin, method, headers;
  };
  // Each row breaks one rule: an unlisted port, a foreign host, the PATCH method, or an extra
  // x-token header beside content-type.
  for (const auto& c :
       std::vector<Case>{{"http://localhost:3000", "PUT", "content-type"},
                         {"http://evil.example", "GET", ""},
                         {"http://localhost:1420", "PATCH", ""},
                         {"http://localhost:1420", "PUT", "content-type, x-token"}}) {
    auto answer = answer_preflight(preflight(c.origin, c.method, c.headers));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 400) << c.origin << " " << c.method << " " << c.headers;
    EXPECT_FALSE(header_of(*answer, "Access-Control-Allow-Origin"));
  }
}

TEST(Cors, SimpleRequestsGetTheOriginOnlyWhenAllowed) {
  HttpRequest allowed{.method = "GET", .path = "/", .headers = {{"origin", "vellora://localhost"}}};
  HttpResponse response;
  add_cors_headers(allowed, response);
  EXPECT_EQ(header_of(response, "Access-Control-Allow-Origin"), "vellora://localhost");

  HttpRequest other{.method = "GET", .path = "/", .headers = {{"origin", "https://example.org"}}};
  HttpResponse untouched;
  add_cors_headers(other, untouched);
  EXPECT_TRUE(untouched.headers.empty());
  // A GET carrying an origin is not a preflight, so answer_preflight gives an empty result.
  EXPECT_FALSE(answer_preflight(other));
}

}  // namespace
}  // namespace vellora::api
