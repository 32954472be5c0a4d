#pragma once
// The ordered route table: the first route whose path and method both match takes the request;
// `{name}` in a pattern matches exactly one non-empty path segment.
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "api/body_limits.h"
#include "api/http_types.h"

namespace vellora::database {
class Session;
}

namespace vellora::api {

// What a handler gets: its request (path parameters filled in) and, when its route is marked as
// using the database, the request's own session.
class RequestContext {
 public:
  RequestContext(HttpRequest& request, database::Session* session)
      : request_(request), session_(session) {}
  HttpRequest& request() { return request_; }
  database::Session& session();

 private:
  HttpRequest& request_;
  database::Session* session_;
};

// How a route appears in the OpenAPI document.
struct RouteDoc {
  std::string summary;
  std::string tag;
  int success_status = 200;
  // Schema of the success body, or null for an answer without one.
  nlohmann::json success_schema;
  // The media types the success body comes in (a download is a PDF or a ZIP).
  std::vector<std::string> success_media_types{"application/json"};
  // Schema of the request body, or null when the route takes none.
  nlohmann::json body_schema;
  bool body_required = true;
  // Further OpenAPI parameter objects (query parameters); path parameters are derived.
  std::vector<nlohmann::json> query_parameters;
};

struct Route {
  std::string method;
  std::string path;  // the full pattern, e.g. "/api/v1/projects/{project_id}"
  bool uses_database = false;
  // A quick answer that never waits long, given on the I/O thread (see HttpServerOptions).
  bool answers_at_once = false;
  BodySize body = BodySize::none;  // set from the route table when mounted
  // The statuses the operation refuses with, each with a `detail` sentence (from the route table).
  std::vector<int> failure_statuses;
  // What the route's write is called in its answer to a full disk (503); empty for a route that
  // writes nothing.
  std::string write_action;
  std::function<HttpResponse(RequestContext&)> handler;
  RouteDoc doc;
};

// Whether the route may change stored data: every method but GET.
bool changes_data(const Route& route);

// A route of the projects router (documentation tag "projects") with its OpenAPI description;
// `body_schema` null for a route without a body.
Route documented_route(std::string method, std::string path, bool uses_database,
                       std::string summary, int success_status, nlohmann::json success_schema,
                       nlohmann::json body_schema,
                       std::function<HttpResponse(RequestContext&)> handler);

// The OpenAPI schema of a list of the records that `item_schema` describes.
nlohmann::json list_schema(nlohmann::json item_schema);

struct RouteMatch {
  const Route* route;
};
struct NoRouteForPath {};
struct MethodNotAllowed {
  std::vector<std::string> allowed;
};

class Router {
 public:
  void add(Route route);
  // Finds the route for the request and fills its path parameters.
  std::variant<RouteMatch, NoRouteForPath, MethodNotAllowed> match(HttpRequest& request) const;
  const std::vector<Route>& routes() const { return routes_; }
  // Hands the routes over in registration order and leaves the router empty.
  std::vector<Route> take_routes();

 private:
  struct Compiled {
    std::vector<std::string> segments;  // a segment "{name}" is a parameter
  };
  std::vector<Route> routes_;
  std::vector<Compiled> compiled_;
};

}  // namespace vellora::api
