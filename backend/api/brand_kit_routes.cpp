/*
 * Registers the brand kit library's routes under {projects_prefix}/brand-kits. A single
 * services::BrandKits is built from the shared library and the settings' paths, and every handler
 * copies its shared_ptr, so it lives as long as the last route that holds it. Bodies are parsed
 * into BrandKitLibraryDraft or BrandKitLogoUpload records, and the kit id comes from the
 * {brand_kit_id} segment of the path.
 */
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

// Must equal the name inside the braces of kit_path, or kit_id would ask for a parameter that no
// route defines.
constexpr const char* kKitIdParameter = "brand_kit_id";

// Used for both the list route and the make-default route.
nlohmann::json list_of_kits_schema() {
  return list_schema(schemas::schema_ref<BrandKitLibraryItem>());
}

std::string kit_id(RequestContext& context) {
  return context.request().path_param(kKitIdParameter);
}

}  // namespace

void add_brand_kit_routes(Router& router, const std::string& projects_prefix,
                          const RouteServices& services) {
  // Shared ownership lets each lambda keep the one service alive without any of them owning it
  // alone.
  auto kits = std::make_shared<services::BrandKits>(services.library, services.settings.paths);
  const std::string kits_path = projects_prefix + "/brand-kits";
  const std::string kit_path = kits_path + "/{brand_kit_id}";
  const nlohmann::json kit_schema = schemas::schema_ref<BrandKitLibraryItem>();
  const nlohmann::json draft_schema = schemas::schema_ref<BrandKitLibraryDraft>();

  router.add(documented_route(
      "GET", kits_path, false, "List brand kits", 200, list_of_kits_schema(), nullptr,
      [kits](RequestContext&) { return record_answer(200, kits->list_brand_kits()); }));
  // Creation answers 201 with the stored kit, not the draft that was sent.
  router.add(documented_route("POST", kits_path, false, "Create a brand kit", 201, kit_schema,
                              draft_schema, [kits](RequestContext& context) {
                                const auto draft =
                                    parse_body<BrandKitLibraryDraft>(context.request());
                                return record_answer(201, kits->create_brand_kit(draft));
                              }));
  // The draft body replaces the kit named in the path.
  router.add(
      documented_route("PUT", kit_path, false, "Update a brand kit", 200, kit_schema, draft_schema,
                       [kits](RequestContext& context) {
                         const auto draft = parse_body<BrandKitLibraryDraft>(context.request());
                         return record_answer(200, kits->update_brand_kit(kit_id(context), draft));
                       }));
  // Takes no body. The new copy is answered with 201.
  router.add(documented_route("POST", kit_path + "/duplicate", false, "Duplicate a brand kit", 201,
                              kit_schema, nullptr, [kits](RequestContext& context) {
                                return record_answer(201,
                                                     kits->duplicate_brand_kit(kit_id(context)));
                              }));
  // Answers the whole list of kits rather than the one that was changed.
  router.add(documented_route("POST", kit_path + "/default", false, "Make a brand kit the default",
                              200, list_of_kits_schema(), nullptr, [kits](RequestContext& context) {
                                return record_answer(200,
                                                     kits->set_default_brand_kit(kit_id(context)));
                              }));
  // Posted to the collection's path, not to a kit's path, so the upload names no kit id.
  router.add(documented_route(
      "POST", kits_path + "/logo", false, "Upload a brand kit logo", 201, kit_schema,
      schemas::schema_ref<BrandKitLogoUpload>(), [kits](RequestContext& context) {
        const auto upload = parse_body<BrandKitLogoUpload>(context.request());
        return record_answer(201, kits->upload_brand_kit_logo(upload));
      }));
  // Answers 204 with no body, so the route documents no answer schema.
  router.add(documented_route("DELETE", kit_path, false, "Delete a brand kit", 204, nullptr,
                              nullptr, [kits](RequestContext& context) {
                                kits->delete_brand_kit(kit_id(context));
                                return HttpResponse::no_content();
                              }));
}

}  // namespace vellora::api
