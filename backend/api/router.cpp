/*
 * Splits route patterns and request paths into segments and matches them in registration order,
 * and builds documented routes tagged "projects". add stores each route beside its pre-split
 * pattern at the same index, so routes_ and compiled_ stay the same length, and take_routes
 * empties both together. match walks every route and records the methods of routes whose path fits
 * but whose method differs. It returns the first full match and writes its path parameters into
 * the request.
 */
#include "api/router.h"

#include <stdexcept>
#include <utility>

namespace vellora::api {
namespace {

std::vector<std::string> split_path(std::string_view path) {
  std::vector<std::string> segments;
  // A path not starting with '/' yields no segments. "/a//b" gives "a", "", "b"; "/" gives one
  // empty segment; "/a/" gives "a" and "".
  if (path.empty() || path.front() != '/') return segments;
  std::size_t start = 1;
  while (true) {
    std::size_t end = path.find('/', start);
    // On the last segment end is npos, so substr takes the rest of the path.
    segments.emplace_back(path.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return segments;
}

bool is_parameter(const std::string& segment) {
  // Size above 2 keeps "{}" out, so "{}" is compared as literal text.
  return segment.size() > 2 && segment.front() == '{' && segment.back() == '}';
}

}  // namespace

constexpr const char* kProjectsTag = "projects";

bool changes_data(const Route& route) {
  // Any method string other than exactly "GET" counts as changing data.
  return route.method != "GET";
}

Route documented_route(std::string method, std::string path, bool uses_database,
                       std::string summary, int success_status, nlohmann::json success_schema,
                       nlohmann::json body_schema,
                       std::function<HttpResponse(RequestContext&)> handler) {
  Route route;
  route.method = std::move(method);
  route.path = std::move(path);
  route.uses_database = uses_database;
  route.handler = std::move(handler);
  route.doc.summary = std::move(summary);
  // Every route built here gets the projects tag, whatever its path.
  route.doc.tag = kProjectsTag;
  route.doc.success_status = success_status;
  route.doc.success_schema = std::move(success_schema);
  route.doc.body_schema = std::move(body_schema);
  return route;
}

nlohmann::json list_schema(nlohmann::json item_schema) {
  return {{"type", "array"}, {"items", std::move(item_schema)}};
}

database::Session& RequestContext::session() {
  // A context built with a null session throws here, so a handler cannot reach a session its route
  // never asked for.
  if (session_ == nullptr) throw std::logic_error("route does not use the database");
  return *session_;
}

std::vector<Route> Router::take_routes() {
  compiled_.clear();
  return std::exchange(routes_, {});
}

void Router::add(Route route) {
  // The pattern is split once, at registration, not on each request.
  compiled_.push_back({split_path(route.path)});
  routes_.push_back(std::move(route));
}

std::variant<RouteMatch, NoRouteForPath, MethodNotAllowed> Router::match(
    HttpRequest& request) const {
  const std::vector<std::string> segments = split_path(request.path);
  MethodNotAllowed path_matched;
  std::map<std::string, std::string> params;
  for (std::size_t i = 0; i < routes_.size(); ++i) {
    const auto& pattern = compiled_[i].segments;
    // A parameter takes exactly one segment, so a different segment count can never match.
    if (pattern.size() != segments.size()) continue;
    // Cleared for each route, so captures from a route that failed partway do not carry over.
    params.clear();
    bool matches = true;
    for (std::size_t s = 0; s < pattern.size() && matches; ++s) {
      if (is_parameter(pattern[s])) {
        // An empty segment, as in "/projects//x", never fills a parameter.
        if (segments[s].empty())
          matches = false;
        else
          params[pattern[s].substr(1, pattern[s].size() - 2)] = segments[s];
      } else if (pattern[s] != segments[s]) {
        matches = false;
      }
    }
    if (!matches) continue;
    if (routes_[i].method == request.method) {
      // Path parameters are written into the request only on a full match.
      request.path_params = std::move(params);
      return RouteMatch{&routes_[i]};
    }
    // Methods are recorded in registration order, and a method repeats if two patterns fit the
    // path.
    path_matched.allowed.push_back(routes_[i].method);
  }
  // A path registered only for PUT and requested with GET gives MethodNotAllowed with ["PUT"]; a
  // path no pattern fits gives NoRouteForPath.
  if (!path_matched.allowed.empty()) return path_matched;
  return NoRouteForPath{};
}

}  // namespace vellora::api
