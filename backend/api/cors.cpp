/*
 * Decides CORS for a fixed list of origins. answer_preflight handles only OPTIONS requests that
 * carry both Origin and Access-Control-Request-Method. It refuses an unlisted origin, method or
 * header with a plain-text 400, and otherwise answers 200 with the allow headers, cached for 600
 * seconds. add_cors_headers echoes an allowed Origin on ordinary answers. Origins and methods must
 * match exactly, including case, while requested header names are trimmed and lowercased first.
 */
#include "api/cors.h"
#include "text/ascii.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>

namespace vellora::api {
namespace {

// The desktop program serves its page under the scheme "vellora" (origin vellora://localhost;
// web views that map custom schemes to http(s) use the host vellora.localhost), plus the
// development server of the web UI.
constexpr std::array<std::string_view, 5> kAllowedOrigins = {
    "http://127.0.0.1:1420",    "http://localhost:1420",     "vellora://localhost",
    "http://vellora.localhost", "https://vellora.localhost",
};
// Compared exactly, so a lowercase "get" in Access-Control-Request-Method is refused.
constexpr std::array<std::string_view, 5> kAllowedMethods = {"GET", "POST", "PUT", "DELETE",
                                                             "OPTIONS"};
// Kept in lowercase because requested names pass through trim_lower before the lookup.
constexpr std::array<std::string_view, 2> kAllowedHeaders = {"accept", "content-type"};
// These texts are separate from the arrays above and must list the same methods and headers.
constexpr std::string_view kAllowMethodsValue = "GET, POST, PUT, DELETE, OPTIONS";
constexpr std::string_view kAllowHeadersValue = "Accept, Content-Type";
// Ten minutes, during which a browser may reuse the preflight's answer.
constexpr std::string_view kPreflightMaxAgeSeconds = "600";

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& list, std::string_view value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// Strips whitespace at both ends, then lowercases: " Content-Type " becomes "content-type".
std::string trim_lower(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  return text::ascii_lower(text);
}

// Splits on commas and checks each name: "Accept, X-Token" fails on "x-token". Empty pieces, as in
// "accept,,", are ignored.
bool headers_allowed(std::string_view requested) {
  std::size_t start = 0;
  // The condition "<=" lets a final piece after a trailing comma be visited, where it is empty and
  // skipped.
  while (start <= requested.size()) {
    std::size_t comma = requested.find(',', start);
    std::string name = trim_lower(requested.substr(
        start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (!name.empty() && !contains(kAllowedHeaders, name)) return false;
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return true;
}

HttpResponse plain_refusal(std::string_view text) {
  return HttpResponse::bytes(400, "text/plain; charset=utf-8", std::string(text));
}

}  // namespace

bool origin_allowed(std::string_view origin) {
  return contains(kAllowedOrigins, origin);
}

std::optional<HttpResponse> answer_preflight(const HttpRequest& request) {
  if (request.method != "OPTIONS") return std::nullopt;
  auto origin = request.header("origin");
  auto requested_method = request.header("access-control-request-method");
  if (!origin || !requested_method) return std::nullopt;

  if (!origin_allowed(*origin)) return plain_refusal("Disallowed CORS origin");
  if (!contains(kAllowedMethods, *requested_method)) return plain_refusal("Disallowed CORS method");
  if (auto requested_headers = request.header("access-control-request-headers");
      requested_headers && !headers_allowed(*requested_headers)) {
    return plain_refusal("Disallowed CORS headers");
  }

  HttpResponse response = HttpResponse::bytes(200, "text/plain; charset=utf-8", "OK");
  // This replaces any headers rather than appending. It echoes the exact origin instead of "*",
  // and Vary keeps caches from reusing it for another origin.
  response.headers = {
      {"Access-Control-Allow-Origin", std::string(*origin)},
      {"Access-Control-Allow-Methods", std::string(kAllowMethodsValue)},
      {"Access-Control-Allow-Headers", std::string(kAllowHeadersValue)},
      {"Access-Control-Max-Age", std::string(kPreflightMaxAgeSeconds)},
      {"Vary", "Origin"},
  };
  return response;
}

void add_cors_headers(const HttpRequest& request, HttpResponse& response) {
  auto origin = request.header("origin");
  // An absent or unlisted origin leaves the answer without CORS headers, so the browser will not
  // let the page read it.
  if (!origin || !origin_allowed(*origin)) return;
  response.headers.emplace_back("Access-Control-Allow-Origin", std::string(*origin));
  response.headers.emplace_back("Vary", "Origin");
}

}  // namespace vellora::api
