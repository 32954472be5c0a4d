#pragma once
// The HTTP application: routes under /api/v1, the OpenAPI document and docs page, CORS, and the
// rules by which every failure becomes an answer.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "api/http_types.h"

#include "services/library_files.h"

namespace vellora {
struct Settings;
}
namespace vellora::database {
class Engine;
}

namespace vellora::api {

class Router;

class Application {
 public:
  // `engine` gives the sessions of the routes that use the database. `before_write`, when given,
  // runs before every route that changes data and may refuse it with a services::ApiError.
  Application(const Settings& settings, database::Engine& engine,
              std::function<void()> before_write = {});
  ~Application();

  // Never throws: every failure becomes its answer.
  HttpResponse handle(HttpRequest& request) const;
  // The refusal of a request from another site, decided from its headers alone, so that its body is
  // never read; std::nullopt for any other request.
  std::optional<HttpResponse> refuse_head(const HttpRequest& head) const;
  // The largest body that the route of `head` (method and path) takes.
  std::size_t body_limit(const HttpRequest& head) const;
  // Whether the route that the request names answers at once, on the I/O thread.
  bool answers_at_once(const HttpRequest& head) const;

 private:
  HttpResponse dispatch(HttpRequest& request) const;

  const Settings& settings_;
  database::Engine& engine_;
  std::function<void()> before_write_;
  services::LibraryFiles library_;
  std::filesystem::path docs_assets_dir_;
  // Held by pointer so that the users of the application need neither the route table's nor the
  // JSON value's full definition.
  std::unique_ptr<Router> router_;
  std::unique_ptr<const nlohmann::json> openapi_;
};

}  // namespace vellora::api
