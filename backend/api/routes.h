#pragma once
// The route groups that the application mounts, in declaration order (the order decides which
// route takes a request, so groups are added exactly in this sequence).
#include <string>

#include "api/router.h"

namespace vellora {
struct Settings;
}
namespace vellora::services {
class LibraryFiles;
}

namespace vellora::api {

// What the route groups hand to the business layer.
struct RouteServices {
  const Settings& settings;
  const services::LibraryFiles& library;
};

// GET /health under the API prefix.
void add_health_routes(Router& router, const std::string& api_prefix, const Settings& settings);

// The groups below /projects (`projects_prefix` is the API prefix followed by "/projects").
void add_app_settings_routes(Router& router, const std::string& projects_prefix,
                             const RouteServices& services);
void add_theme_routes(Router& router, const std::string& projects_prefix,
                      const RouteServices& services);
void add_template_routes(Router& router, const std::string& projects_prefix,
                         const RouteServices& services);
void add_brand_kit_routes(Router& router, const std::string& projects_prefix,
                          const RouteServices& services);
// The list and creation on `projects_prefix` itself, then the rows on one project; after the
// library groups, so their paths are never read as a project id.
void add_project_lifecycle_routes(Router& router, const std::string& projects_prefix,
                                  const RouteServices& services);
// The saves of a project's editing steps, on paths below one project.
void add_project_step_routes(Router& router, const std::string& projects_prefix,
                             const RouteServices& services);
// The PDF and ZIP exports of a project, the export of every version, the project preview and
// the download of a stored export.
void add_export_routes(Router& router, const std::string& projects_prefix,
                       const RouteServices& services);
// The preview of a library template on the sample project.
void add_template_preview_route(Router& router, const std::string& projects_prefix,
                                const RouteServices& services);

// The bulk action and the import on `projects_prefix`, and the backup of one project.
void add_bulk_and_backup_routes(Router& router, const std::string& projects_prefix,
                                const RouteServices& services);

}  // namespace vellora::api
