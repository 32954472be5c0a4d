/*
 * Turns each HttpRequest into exactly one HttpResponse. handle first refuses a foreign Host or
 * Origin, then dispatch tries, in order, a CORS preflight, the OpenAPI document, the docs page and
 * finally the router. Every exception is mapped to an answer by its type, and CORS headers are
 * added last. refuse_head, body_limit and answers_at_once let the transport decide from the
 * method, path and headers alone, before any body is read. The router and OpenAPI document are
 * built once in the constructor from settings_ and library_, which the handlers keep references
 * to.
 */
#include "api/application.h"

#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>
#include <optional>

#include "api/api_routes.h"
#include "api/cors.h"
#include "api/docs_page.h"
#include "api/request_guard.h"
#include "api/router.h"
#include "common/link_free_folders.h"
#include "common/logging.h"
#include "database/disk_full.h"
#include "database/engine.h"
#include "schemas/validation_error.h"
#include "services/api_error.h"
#include "settings.h"

namespace vellora::api {
namespace {

// Answers a JSON object {"detail": detail} with the given status.
HttpResponse detail_answer(int status, const std::string& detail) {
  return HttpResponse::json(status, nlohmann::json{{"detail", detail}});
}

// Produces one entry per field error, keyed in order loc, msg, type because ordered_json keeps
// insertion order. The whole list is answered with status 422.
HttpResponse validation_answer(const schemas::ValidationError& error) {
  nlohmann::ordered_json detail = nlohmann::ordered_json::array();
  for (const auto& field : error.errors()) {
    detail.push_back(
        {{"loc", nlohmann::ordered_json(field.loc)}, {"msg", field.msg}, {"type", field.type}});
  }
  return HttpResponse::json(422, nlohmann::ordered_json{{"detail", detail}});
}

// The method, path and message are logged, but the client only ever gets the fixed text "Internal
// Server Error".
HttpResponse unexpected_failure(const HttpRequest& request, std::string_view what) {
  log_channel("vellora.api")
      ->error("Unhandled failure in {} {}: {}", request.method, request.path, what);
  return HttpResponse::bytes(500, "text/plain; charset=utf-8", "Internal Server Error");
}

// The separator goes only between items: {"GET","PUT"} gives "GET, PUT", and an empty list gives
// "".
std::string join(const std::vector<std::string>& items, std::string_view separator) {
  std::string out;
  for (const auto& item : items) {
    if (!out.empty()) out += separator;
    out += item;
  }
  return out;
}

}  // namespace

Application::Application(const Settings& settings, database::Engine& engine,
                         std::function<void()> before_write)
    : settings_(settings),
      engine_(engine),
      before_write_(std::move(before_write)),
      library_(settings.paths.settings_dir, settings.paths.templates_dir),
      docs_assets_dir_(settings.paths.builtin_assets_dir() / "api-docs") {
  // library_ is declared before router_, so it is already constructed when its reference is taken
  // here.
  router_ = build_api_router(RouteServices{settings_, library_});
  // The document is built once and served from this copy on every GET of kOpenApiPath.
  openapi_ = std::make_unique<const nlohmann::json>(build_api_document(settings_, *router_));
}

Application::~Application() = default;

HttpResponse Application::handle(HttpRequest& request) const {
  HttpResponse response;
  try {
    // Host and origin are checked before any dispatching, so preflights and the docs page are
    // refused to other sites too.
    refuse_foreign_host(request, settings_.api_host);
    refuse_foreign_origin(request, settings_.api_host);
    response = dispatch(request);
  } catch (const services::ApiError& error) {
    response = detail_answer(error.status(), error.detail());
  } catch (const schemas::ValidationError& error) {
    response = validation_answer(error);
  } catch (const LinkRefused& error) {
    // Not a fault of the program: the sentence says what stands in the data folder.
    log_channel("vellora.api")->error("{} {}: {}", request.method, request.path, error.what());
    response = detail_answer(500, error.what());
  } catch (const std::exception& error) {
    response = unexpected_failure(request, error.what());
  } catch (...) {
    response = unexpected_failure(request, "unknown failure");
  }
  // Failures get CORS headers too, so the allowed web page can read the error body.
  add_cors_headers(request, response);
  return response;
}

// Runs the same two checks as handle, but only ApiError is caught here; any other exception goes
// on to the caller.
std::optional<HttpResponse> Application::refuse_head(const HttpRequest& head) const {
  try {
    refuse_foreign_host(head, settings_.api_host);
    refuse_foreign_origin(head, settings_.api_host);
  } catch (const services::ApiError& error) {
    HttpResponse response = detail_answer(error.status(), error.detail());
    add_cors_headers(head, response);
    return response;
  }
  return std::nullopt;
}

std::size_t Application::body_limit(const HttpRequest& head) const {
  // The probe carries only the method and path, because matching needs neither headers nor a body.
  HttpRequest probe{.method = head.method, .path = head.path};
  const auto matched = router_->match(probe);
  if (const auto* found = std::get_if<RouteMatch>(&matched))
    return body_limit_bytes(found->route->body);
  // An unmatched request gets the 4 KiB no-body limit; it will be answered 404 or 405 anyway.
  return kNoBodyLimit;
}

bool Application::answers_at_once(const HttpRequest& head) const {
  if (head.method != "GET") return false;  // preflights and the rest take the usual way
  HttpRequest probe{.method = head.method, .path = head.path};
  const auto matched = router_->match(probe);
  const auto* found = std::get_if<RouteMatch>(&matched);
  return found != nullptr && found->route->answers_at_once;
}

HttpResponse Application::dispatch(HttpRequest& request) const {
  // Preflights are answered before routing, so an OPTIONS request with CORS headers never reaches
  // the 405 path.
  if (auto preflight = answer_preflight(request)) return *preflight;
  if (request.path == kOpenApiPath && request.method == "GET")
    return HttpResponse::json(200, *openapi_);
  if (auto docs = answer_docs(request, docs_assets_dir_, settings_.app_name)) return *docs;

  auto matched = router_->match(request);
  // An unknown path gives 404. A known path with another method gives 405 with an Allow header
  // such as "GET, PUT".
  if (std::holds_alternative<NoRouteForPath>(matched)) return detail_answer(404, "Not Found");
  if (const auto* not_allowed = std::get_if<MethodNotAllowed>(&matched)) {
    HttpResponse response = detail_answer(405, "Method Not Allowed");
    response.headers.emplace_back("Allow", join(not_allowed->allowed, ", "));
    return response;
  }
  const Route& route = *std::get<RouteMatch>(matched).route;
  // This runs before a session is opened, so a refusal thrown from it leaves the database
  // untouched.
  if (before_write_ && changes_data(route)) before_write_();
  std::optional<database::Session> session;
  // A session is opened only for routes that use the database; for the others the context gets a
  // null session.
  if (route.uses_database) session.emplace(engine_.session());
  RequestContext context(request, session ? &*session : nullptr);
  // Each library file is checked once per request, however often the answer resolves from it.
  const services::LibraryFiles::ReadScope library_view(library_);
  try {
    return route.handler(context);
  } catch (const std::exception& failure) {
    // Asked while the session still holds the connection that knows an I/O error's cause.
    if (!route.write_action.empty() &&
        database::is_disk_full(failure, session ? &*session : nullptr))
      throw services::disk_full_refusal(route.write_action);
    throw;
  }
}

}  // namespace vellora::api
