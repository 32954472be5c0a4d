// The step-save routes: each reads its body record and answers the project's detail after the
// save.
#include "api/request_body.h"
#include "api/routes.h"
#include "database/session.h"
#include "services/project_step_saves.h"
#include "settings.h"

namespace vellora::api {
namespace {

using namespace schemas;

// This name must match the "{project_id}" segment built into project_path in
// add_project_step_routes, because each handler reads the id by this name.
constexpr const char* kProjectIdParameter = "project_id";

// A documented route on `path` below one project whose body is `Body`, saved by `save`.
template <class Body, class Save>
Route step_route(const char* method, const std::string& path, const char* summary, int status,
                 const services::ProjectServices& services, Save save) {
  // Every step route documents ProjectDetail as its answer and Body as its body. Status is
  // captured together with save, so the documented status and the sent status are the same value.
  // Each save function must accept the session, the services, the project id string and a Body, in
  // that order, and return a record that record_answer can serialise.
  return documented_route(
      method, path, true, summary, status, schema_ref<ProjectDetail>(), schema_ref<Body>(),
      [services, save, status](RequestContext& context) {
        // parse_body throws a validation error for an absent or non-JSON body, so save is reached
        // only with a parsed Body.
        const auto body = parse_body<Body>(context.request());
        return record_answer(status, save(context.session(), services,
                                          context.request().path_param(kProjectIdParameter), body));
      });
}

}  // namespace

void add_project_step_routes(Router& router, const std::string& projects_prefix,
                             const RouteServices& route_services) {
  const services::ProjectServices services{route_services.settings, route_services.library};
  const std::string project_path = projects_prefix + "/{project_id}";
  // The PUT saves answer 200 and the logo POST answers 201. Because step_route uses the status
  // both in the documentation and in the handler, changing one of these constants changes both.
  constexpr int kSaved = 200;
  constexpr int kUploaded = 201;
  // Each call names the body record as the explicit template argument. Save is deduced from the
  // function that is passed, so a save function whose parameters do not fit the call inside
  // step_route fails to compile here.
  router.add(step_route<StudentSetupDraft>("PUT", project_path + "/student-setup",
                                           "Save student setup", kSaved, services,
                                           services::save_student_setup));
  router.add(step_route<GoalsDraft>("PUT", project_path + "/goals", "Save goals", kSaved, services,
                                    services::save_goals));
  router.add(step_route<AtAGlanceDraft>("PUT", project_path + "/at-a-glance", "Save at-a-glance",
                                        kSaved, services, services::save_at_a_glance));
  router.add(step_route<DataSheetsDraft>("PUT", project_path + "/data-sheets", "Save data sheets",
                                         kSaved, services, services::save_data_sheets));
  router.add(step_route<ThemeSelection>("PUT", project_path + "/theme",
                                        "Save palette, template and brand kit", kSaved, services,
                                        services::save_project_theme));
  router.add(step_route<BrandLogoUpload>("POST", project_path + "/brand-kit/logo",
                                         "Upload the project's logo", kUploaded, services,
                                         services::upload_brand_logo));
  router.add(step_route<ExportSettingsSelection>("PUT", project_path + "/export-settings",
                                                 "Save export settings", kSaved, services,
                                                 services::save_export_settings));
  router.add(step_route<ObservationChecklistDraft>("PUT", project_path + "/observation-checklist",
                                                   "Save the observation checklist", kSaved,
                                                   services, services::save_observation_checklist));
  router.add(step_route<PacketBuilderDraft>("PUT", project_path + "/packet-builder",
                                            "Save the packet builder", kSaved, services,
                                            services::save_packet_builder));
}

}  // namespace vellora::api
