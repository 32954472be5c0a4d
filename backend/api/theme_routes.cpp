/*
 * Registers four palette routes under projects_prefix followed by "/themes": list, create, update
 * and delete. Each route is built in one documented_route call with its handler inline, and none
 * uses the database. Each handler captures the library's address. Create and update parse a
 * ThemePaletteDraft body, and update and delete take theme_id from the path.
 */
#include "api/request_body.h"
#include "api/routes.h"
#include "services/library_files.h"
#include "services/palettes.h"

namespace vellora::api {
namespace {

// Only valid on item_path routes, where match has filled the "theme_id" parameter from
// "{theme_id}".
const std::string& theme_id(RequestContext& context) {
  return context.request().path_param("theme_id");
}

}  // namespace

void add_theme_routes(Router& router, const std::string& projects_prefix,
                      const RouteServices& services) {
  using schemas::ThemeOption;
  using schemas::ThemePaletteDraft;
  // The library outlives the router; the handlers keep its address.
  const services::LibraryFiles* library = &services.library;
  const std::string path = projects_prefix + "/themes";
  const std::string item_path = path + "/{theme_id}";

  const nlohmann::json option = schemas::schema_ref<ThemeOption>();
  const nlohmann::json draft = schemas::schema_ref<ThemePaletteDraft>();

  // The handler ignores the context and answers 200 with the palette options.
  router.add(documented_route(
      "GET", path, false, "List palettes", 200, list_schema(option), nullptr,
      [library](RequestContext&) { return record_answer(200, services::list_themes(*library)); }));
  // The draft schema documents the body; the handler parses it and answers 201 with the created
  // option.
  router.add(documented_route("POST", path, false, "Create a palette", 201, option, draft,
                              [library](RequestContext& context) {
                                const auto body = parse_body<ThemePaletteDraft>(context.request());
                                return record_answer(
                                    201, services::create_theme_palette(*library, body));
                              }));
  // Unlike creation, this answers 200, and the service gets the id from the path along with the
  // draft.
  router.add(documented_route("PUT", item_path, false, "Update a palette", 200, option, draft,
                              [library](RequestContext& context) {
                                const auto body = parse_body<ThemePaletteDraft>(context.request());
                                return record_answer(200, services::update_theme_palette(
                                                              *library, theme_id(context), body));
                              }));
  // Both schemas are null: the route takes no body and answers 204 with none.
  router.add(documented_route("DELETE", item_path, false, "Delete a palette", 204, nullptr, nullptr,
                              [library](RequestContext& context) {
                                services::delete_theme_palette(*library, theme_id(context));
                                return HttpResponse::no_content();
                              }));
}

}  // namespace vellora::api
