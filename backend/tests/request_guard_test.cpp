// Which Host and Origin headers the service refuses.
#include <gtest/gtest.h>

#include "api/request_guard.h"
#include "services/api_error.h"

namespace vellora::api {
namespace {

// Every request built here claims to have arrived on this port. A Host ending in ":8765" can
// match, and one ending in ":8766" cannot.
constexpr std::uint16_t kPort = 8765;

// Builds a request for the projects path with lowercase header keys, as the guard reads them. It
// sets local_port to kPort so that Host and Origin ports are compared against 8765.
HttpRequest with_headers(std::string method, std::map<std::string, std::string> headers) {
  HttpRequest request{.method = std::move(method), .path = "/api/v1/projects"};
  request.headers = std::move(headers);
  request.local_port = kPort;
  return request;
}

// The status that the check throws, 0 when it passes.
int refusal_status(const std::function<void()>& check) {
  // Only services::ApiError becomes a status. Any other exception leaves this helper and fails the
  // test instead of being counted as a refusal.
  try {
    check();
    return 0;
  } catch (const services::ApiError& error) {
    return error.status();
  }
}

TEST(RequestGuard, OnlyTheServicesOwnAddressAndPortPassAsHost) {
  struct Case {
    std::string host;
    std::string configured_host;
    int status;
  };
  const std::vector<Case> cases = {
      {"127.0.0.1:8765", "127.0.0.1", 0},
      {"localhost:8765", "127.0.0.1", 0},
      {"LocalHost:8765", "127.0.0.1", 0},
      {"[::1]:8765", "127.0.0.1", 0},
      {" 127.0.0.1:8765 ", "127.0.0.1", 0},
      {"studio.lan:8765", "studio.lan", 0},
      {"[fe80::1]:8765", "fe80::1", 0},
      {"evil.example", "127.0.0.1", 403},
      {"evil.example:8765", "127.0.0.1", 403},
      {"localhost.evil.example:8765", "127.0.0.1", 403},
      {"127.0.0.2:8765", "127.0.0.1", 403},
      {"127.0.0.1:8766", "127.0.0.1", 403},
      {"127.0.0.1", "127.0.0.1", 403},  // the HTTP default port, not this one
      {"127.0.0.1:", "127.0.0.1", 403},
      {"127.0.0.1:8765x", "127.0.0.1", 403},
      {"127.0.0.1:99999", "127.0.0.1", 403},
      {"[::1", "127.0.0.1", 403},
      {"", "127.0.0.1", 403},
  };
  for (const Case& c : cases) {
    const HttpRequest request = with_headers("GET", {{"host", c.host}});
    EXPECT_EQ(refusal_status([&] { refuse_foreign_host(request, c.configured_host); }), c.status)
        << '"' << c.host << "\" on " << c.configured_host;
  }
  // A request with no Host header at all is refused like an empty one.
  const HttpRequest without_host = with_headers("GET", {});
  EXPECT_EQ(refusal_status([&] { refuse_foreign_host(without_host, "127.0.0.1"); }), 403);
}

TEST(RequestGuard, ForeignOriginsMayReadButNotChangeData) {
  struct Case {
    std::string method;
    std::optional<std::string> origin;
    int status;
  };
  const std::vector<Case> cases = {
      {"POST", "http://evil.example", 403},
      {"PUT", "http://evil.example", 403},
      {"DELETE", "http://evil.example", 403},
      {"PATCH", "http://evil.example", 403},
      {"POST", "null", 403},
      {"POST", "http://localhost:1421", 403},
      {"POST", "vellora://localhost", 0},
      {"PUT", "http://127.0.0.1:1420", 0},
      {"DELETE", "http://localhost:1420", 0},
      {"POST", std::nullopt, 0},
      {"GET", "http://evil.example", 0},
      {"HEAD", "http://evil.example", 0},
      {"OPTIONS", "http://evil.example", 0},
      {"POST", "http://127.0.0.1:8765", 0},
      {"PUT", "http://localhost:8765", 0},
      {"POST", "http://127.0.0.1:8766", 403},
      {"POST", "https://127.0.0.1:8765", 403},
  };
  for (const Case& c : cases) {
    std::map<std::string, std::string> headers;
    // The origin header is set only when the case has one, so the nullopt case tests a missing
    // header rather than an empty one.
    if (c.origin) headers["origin"] = *c.origin;
    const HttpRequest request = with_headers(c.method, headers);
    EXPECT_EQ(refusal_status([&] { refuse_foreign_origin(request, "127.0.0.1"); }), c.status)
        << c.method << " from " << c.origin.value_or("no origin");
  }
}

}  // namespace
}  // namespace vellora::api
