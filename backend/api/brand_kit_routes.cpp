#include <memory>

#include "api/request_body.h"
#include "api/routes.h"
#include "services/brand_kits.h"
#include "settings.h"

namespace vellora::api {
namespace {

using schemas::BrandKitLibraryDraft;
using schemas::BrandKitLibraryItem;
using schemas::BrandKitLogoUpload;

constexpr const char* kTag = "projects";
constexpr const char* kKitIdParameter = "brand_kit_id";

nlohmann::json list_of_kits_schema() {
  return {{"type", "array"}, {"items", schemas::schema_ref<BrandKitLibraryItem>()}};
}

Route route(std::string method, std::string path, std::string summary, int success_status,
            nlohmann::json success_schema, nlohmann::json body_schema,
            std::function<HttpResponse(RequestContext&)> handler) {
  Route added;
  added.method = std::move(method);
  added.path = std::move(path);
  added.handler = std::move(handler);
  added.doc.summary = std::move(summary);
  added.doc.tag = kTag;
  added.doc.success_status = success_status;
  added.doc.success_schema = std::move(success_schema);
  added.doc.body_schema = std::move(body_schema);
  return added;
}

std::string kit_id(RequestContext& context) {
  return context.request().path_param(kKitIdParameter);
}

}  // namespace

void add_brand_kit_routes(Router& router, const std::string& projects_prefix,
                          const RouteServices& services) {
  auto kits = std::make_shared<services::BrandKits>(services.library, services.settings.paths);
  const std::string kits_path = projects_prefix + "/brand-kits";
  const std::string kit_path = kits_path + "/{brand_kit_id}";
  const nlohmann::json kit_schema = schemas::schema_ref<BrandKitLibraryItem>();
  const nlohmann::json draft_schema = schemas::schema_ref<BrandKitLibraryDraft>();

  router.add(
      route("GET", kits_path, "List brand kits", 200, list_of_kits_schema(), nullptr,
            [kits](RequestContext&) { return record_answer(200, kits->list_brand_kits()); }));
  router.add(route("POST", kits_path, "Create a brand kit", 201, kit_schema, draft_schema,
                   [kits](RequestContext& context) {
                     const auto draft = parse_body<BrandKitLibraryDraft>(context.request());
                     return record_answer(201, kits->create_brand_kit(draft));
                   }));
  router.add(route("PUT", kit_path, "Update a brand kit", 200, kit_schema, draft_schema,
                   [kits](RequestContext& context) {
                     const auto draft = parse_body<BrandKitLibraryDraft>(context.request());
                     return record_answer(200, kits->update_brand_kit(kit_id(context), draft));
                   }));
  router.add(route("POST", kit_path + "/duplicate", "Duplicate a brand kit", 201, kit_schema,
                   nullptr, [kits](RequestContext& context) {
                     return record_answer(201, kits->duplicate_brand_kit(kit_id(context)));
                   }));
  router.add(route("POST", kit_path + "/default", "Make a brand kit the default", 200,
                   list_of_kits_schema(), nullptr, [kits](RequestContext& context) {
                     return record_answer(200, kits->set_default_brand_kit(kit_id(context)));
                   }));
  router.add(route("POST", kits_path + "/logo", "Upload a brand kit logo", 201, kit_schema,
                   schemas::schema_ref<BrandKitLogoUpload>(), [kits](RequestContext& context) {
                     const auto upload = parse_body<BrandKitLogoUpload>(context.request());
                     return record_answer(201, kits->upload_brand_kit_logo(upload));
                   }));
  router.add(route("DELETE", kit_path, "Delete a brand kit", 204, nullptr, nullptr,
                   [kits](RequestContext& context) {
                     kits->delete_brand_kit(kit_id(context));
                     return HttpResponse::no_content();
                   }));
}

}  // namespace vellora::api
