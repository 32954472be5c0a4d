#pragma once
// The HTTP application: routes under /api/v1, the OpenAPI document and docs page, CORS, and the
// rules by which every failure becomes an answer.
#include <cstddef>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "api/http_types.h"
#include "api/router.h"

#include "services/library_files.h"

namespace vellora {
struct Settings;
}
namespace vellora::database {
class Engine;
}

namespace vellora::api {

class Application {
 public:
  // `engine` gives the sessions of the routes that use the database.
  Application(const Settings& settings, database::Engine& engine);

  // Never throws: every failure becomes its answer.
  HttpResponse handle(HttpRequest& request) const;
  // The largest body that the route of `head` (method and path) takes.
  std::size_t body_limit(const HttpRequest& head) const;

  const Router& router() const { return router_; }
  const nlohmann::json& openapi_document() const { return openapi_; }

 private:
  HttpResponse dispatch(HttpRequest& request) const;

  const Settings& settings_;
  database::Engine& engine_;
  services::LibraryFiles library_;
  std::filesystem::path docs_assets_dir_;
  Router router_;
  nlohmann::json openapi_;
};

}  // namespace vellora::api
