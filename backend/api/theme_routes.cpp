#include "api/request_body.h"
#include "api/routes.h"
#include "services/library_files.h"
#include "services/palettes.h"

namespace vellora::api {
namespace {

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

  Route list;
  list.method = "GET";
  list.path = path;
  list.handler = [library](RequestContext&) {
    return record_answer(200, services::list_themes(*library));
  };
  list.doc.summary = "List palettes";
  list.doc.tag = "projects";
  list.doc.success_schema = list_schema(schemas::schema_ref<ThemeOption>());
  router.add(std::move(list));

  Route create;
  create.method = "POST";
  create.path = path;
  create.handler = [library](RequestContext& context) {
    const auto draft = parse_body<ThemePaletteDraft>(context.request());
    return record_answer(201, services::create_theme_palette(*library, draft));
  };
  create.doc.summary = "Create a palette";
  create.doc.tag = "projects";
  create.doc.success_status = 201;
  create.doc.success_schema = schemas::schema_ref<ThemeOption>();
  create.doc.body_schema = schemas::schema_ref<ThemePaletteDraft>();
  router.add(std::move(create));

  Route update;
  update.method = "PUT";
  update.path = item_path;
  update.handler = [library](RequestContext& context) {
    const auto draft = parse_body<ThemePaletteDraft>(context.request());
    return record_answer(200, services::update_theme_palette(*library, theme_id(context), draft));
  };
  update.doc.summary = "Update a palette";
  update.doc.tag = "projects";
  update.doc.success_schema = schemas::schema_ref<ThemeOption>();
  update.doc.body_schema = schemas::schema_ref<ThemePaletteDraft>();
  router.add(std::move(update));

  Route remove;
  remove.method = "DELETE";
  remove.path = item_path;
  remove.handler = [library](RequestContext& context) {
    services::delete_theme_palette(*library, theme_id(context));
    return HttpResponse::no_content();
  };
  remove.doc.summary = "Delete a palette";
  remove.doc.tag = "projects";
  remove.doc.success_status = 204;
  router.add(std::move(remove));
}

}  // namespace vellora::api
