#pragma once
// The HTTP application: routes under /api/v1, the OpenAPI document and docs page, CORS, and the
// rules by which every failure becomes an answer.
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "api/http_types.h"
#include "api/router.h"

namespace vellora::database {
class Engine;
}

namespace vellora::api {

struct ApplicationInfo {
  std::string title;
  std::string version;
  std::string api_version;
  std::string schema_version;
};

class Application {
 public:
  // `engine` gives the sessions of database routes; `docs_assets_dir` holds the docs page's files.
  Application(ApplicationInfo info, database::Engine& engine, std::filesystem::path docs_assets_dir);

  // Never throws: every failure becomes its answer.
  HttpResponse handle(HttpRequest& request) const;

  const ApplicationInfo& info() const { return info_; }
  const Router& router() const { return router_; }
  std::string api_prefix() const { return "/api/v" + info_.api_version; }
  const nlohmann::json& openapi_document() const { return openapi_; }

 private:
  HttpResponse dispatch(HttpRequest& request) const;

  ApplicationInfo info_;
  database::Engine& engine_;
  std::filesystem::path docs_assets_dir_;
  Router router_;
  nlohmann::json openapi_;
};

}  // namespace vellora::api
