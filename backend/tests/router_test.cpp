/*
 * Checks how the router picks a route. Routes are tried in the order they were added, and the
 * first one whose pattern and method both fit takes the request and writes its captured segments
 * into request.path_params. A path that no pattern fits gives NoRouteForPath. A path that fits
 * only with other methods gives MethodNotAllowed, listing those methods in the order they were
 * added.
 */
#include <gtest/gtest.h>

#include "api/router.h"

namespace vellora::api {
namespace {

Route route(std::string method, std::string path) {
  Route r;
  r.method = std::move(method);
  r.path = std::move(path);
  // Every handler answers 204 and is never called; only the method and path matter to matching.
  r.handler = [](RequestContext&) { return HttpResponse::no_content(); };
  return r;
}

// The declaration order matters: fixed paths declared before a parameter route win.
Router sample_router() {
  Router router;
  router.add(route("GET", "/p/app-settings"));
  router.add(route("PUT", "/p/brand-kits/{kit_id}"));
  router.add(route("POST", "/p/brand-kits/logo"));
  router.add(route("GET", "/p"));
  router.add(route("GET", "/p/{project_id}"));
  router.add(route("DELETE", "/p/{project_id}"));
  return router;
}

TEST(Router, FirstMatchingRouteTakesTheRequest) {
  const Router router = sample_router();
  struct Case {
    std::string method, path, expected_route;
    std::map<std::string, std::string> params;
  };
  const std::vector<Case> cases = {
      {"GET", "/p/app-settings", "/p/app-settings", {}},
      {"DELETE", "/p/app-settings", "/p/{project_id}", {{"project_id", "app-settings"}}},
      {"POST", "/p/brand-kits/logo", "/p/brand-kits/logo", {}},
      {"PUT", "/p/brand-kits/logo", "/p/brand-kits/{kit_id}", {{"kit_id", "logo"}}},
      {"GET", "/p", "/p", {}},
      {"GET", "/p/abc", "/p/{project_id}", {{"project_id", "abc"}}},
  };
  for (const auto& c : cases) {
    HttpRequest request{.method = c.method, .path = c.path};
    auto matched = router.match(request);
    ASSERT_TRUE(std::holds_alternative<RouteMatch>(matched)) << c.method << " " << c.path;
    EXPECT_EQ(std::get<RouteMatch>(matched).route->path, c.expected_route) << c.path;
    // match() writes the captured parameters into the request, which is why the request is not
    // const.
    EXPECT_EQ(request.path_params, c.params) << c.path;
  }
}

TEST(Router, UnknownPathIs404AndWrongMethodIs405) {
  const Router router = sample_router();
  // A trailing slash leaves an empty last segment, which a parameter does not match.
  HttpRequest empty_segment{.method = "GET", .path = "/p/"};
  EXPECT_TRUE(std::holds_alternative<NoRouteForPath>(router.match(empty_segment)));
  HttpRequest too_deep{.method = "GET", .path = "/p/a/b/c"};
  EXPECT_TRUE(std::holds_alternative<NoRouteForPath>(router.match(too_deep)));

  HttpRequest wrong_method{.method = "POST", .path = "/p/abc"};
  auto matched = router.match(wrong_method);
  ASSERT_TRUE(std::holds_alternative<MethodNotAllowed>(matched));
  // Both the GET and the DELETE route fit "/p/abc", and they are listed in the order they were
  // added.
  EXPECT_EQ(std::get<MethodNotAllowed>(matched).allowed,
            (std::vector<std::string>{"GET", "DELETE"}));
}

}  // namespace
}  // namespace vellora::api
