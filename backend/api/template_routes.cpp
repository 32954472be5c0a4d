/*
 * Registers the template-library routes: a packet-template option list, the library and hidden
 * lists, creation, update, duplication, default choice, restore and deletion. Each route starts
 * from library_route, which gives it no database session and no body schema. Each route then gets
 * its handler before it is added, and creation and update also get the draft body schema. Handlers
 * capture the library's address, pass the path's template_id and any parsed draft to the services
 * functions, and wrap each result with record_answer.
 */
#include "api/request_body.h"
#include "api/routes.h"
#include "services/library_files.h"
#include "services/packet_templates.h"

namespace vellora::api {
namespace {

using schemas::PacketTemplateLibraryDraft;
using schemas::PacketTemplateLibraryItem;

// Only valid on routes whose pattern ends in or passes through "{template_id}", where match has
// filled that parameter; the reference points into the request's path parameters.
const std::string& template_id(RequestContext& context) {
  return context.request().path_param("template_id");
}

Route library_route(std::string method, std::string path, std::string summary,
                    nlohmann::json success_schema, int success_status = 200) {
  // uses_database is false, so these handlers never get a session. The body schema is null and the
  // handler is empty until the caller sets them. The success status is 200 unless a caller passes
  // another.
  return documented_route(std::move(method), std::move(path), false, std::move(summary),
                          success_status, std::move(success_schema), nullptr, {});
}

}  // namespace

void add_template_routes(Router& router, const std::string& projects_prefix,
                         const RouteServices& services) {
  // The library outlives the router; the handlers keep its address.
  const services::LibraryFiles* library = &services.library;
  // With projects_prefix "/api/v1/projects" this is "/api/v1/projects/template-library", and
  // item_path adds "/{template_id}".
  const std::string library_path = projects_prefix + "/template-library";
  const std::string item_path = library_path + "/{template_id}";
  // The schema references are built once and copied into each route's documentation.
  const auto item = schemas::schema_ref<PacketTemplateLibraryItem>();
  const auto draft = schemas::schema_ref<PacketTemplateLibraryDraft>();

  // The option list sits directly under projects_prefix, not under library_path.
  Route options =
      library_route("GET", projects_prefix + "/packet-templates", "List packet templates",
                    list_schema(schemas::schema_ref<schemas::PacketTemplateOption>()));
  // The context is unused; the answer is always 200 with the list.
  options.handler = [library](RequestContext&) {
    return record_answer(200, services::list_packet_templates(*library));
  };
  router.add(std::move(options));

  Route list = library_route("GET", library_path, "List the template library", list_schema(item));
  list.handler = [library](RequestContext&) {
    return record_answer(200, services::list_template_library(*library));
  };
  router.add(std::move(list));

  Route hidden = library_route("GET", library_path + "/hidden", "List hidden built-in templates",
                               list_schema(item));
  hidden.handler = [library](RequestContext&) {
    return record_answer(200, services::list_hidden_template_library(*library));
  };
  router.add(std::move(hidden));

  Route create = library_route("POST", library_path, "Create a library template", item, 201);
  // library_route passes a null body schema, so the draft schema is set afterwards. It only
  // documents the body; the parsing happens in the handler.
  create.doc.body_schema = draft;
  create.handler = [library](RequestContext& context) {
    // The body is parsed before the service call, so the service receives a typed draft rather
    // than raw text.
    const auto body = parse_body<PacketTemplateLibraryDraft>(context.request());
    return record_answer(201, services::create_template_library_item(*library, body));
  };
  router.add(std::move(create));

  Route update = library_route("PUT", item_path, "Update a library template", item);
  update.doc.body_schema = draft;
  update.handler = [library](RequestContext& context) {
    const auto body = parse_body<PacketTemplateLibraryDraft>(context.request());
    // The service receives both the id from the path and the parsed draft.
    return record_answer(
        200, services::update_template_library_item(*library, template_id(context), body));
  };
  router.add(std::move(update));

  Route duplicate =
      library_route("POST", item_path + "/duplicate", "Duplicate a library template", item, 201);
  // No body is read; only the path's template_id is passed on, and the answer is 201.
  duplicate.handler = [library](RequestContext& context) {
    return record_answer(201,
                         services::duplicate_template_library_item(*library, template_id(context)));
  };
  router.add(std::move(duplicate));

  Route make_default =
      library_route("POST", item_path + "/default", "Set the default template", list_schema(item));
  make_default.handler = [library](RequestContext& context) {
    return record_answer(200, services::set_default_template(*library, template_id(context)));
  };
  router.add(std::move(make_default));

  // Like the default change, restore answers 200 with the list of items.
  Route restore = library_route("POST", item_path + "/restore",
                                "Restore a hidden built-in template", list_schema(item));
  restore.handler = [library](RequestContext& context) {
    return record_answer(200,
                         services::restore_template_library_item(*library, template_id(context)));
  };
  router.add(std::move(restore));

  Route remove =
      library_route("DELETE", item_path, "Delete or hide a library template", nullptr, 204);
  remove.handler = [library](RequestContext& context) {
    services::delete_template_library_item(*library, template_id(context));
    // The answer is no content once the service call returns, whether the template was deleted or
    // hidden.
    return HttpResponse::no_content();
  };
  router.add(std::move(remove));
}

}  // namespace vellora::api
