#pragma once
// The declared order of the routes below /projects, with the size of body each takes. The route
// groups register their routes in any order; the application mounts them in this order, since the
// first match takes a request and the OpenAPI document lists them so.
#include <array>
#include <string_view>

#include "api/body_limits.h"

namespace vellora::api {

struct RouteRow {
  std::string_view method;
  std::string_view path;  // below the projects prefix; "" is the prefix itself
  BodySize body = BodySize::none;
};

inline constexpr std::array<RouteRow, 46> PROJECT_ROUTE_TABLE{{
    {"GET", "/app-settings"},
    {"PUT", "/app-settings", BodySize::large},
    {"GET", "/themes"},
    {"POST", "/themes", BodySize::small},
    {"PUT", "/themes/{theme_id}", BodySize::small},
    {"DELETE", "/themes/{theme_id}"},
    {"GET", "/packet-templates"},
    {"GET", "/template-library"},
    {"GET", "/template-library/hidden"},
    {"POST", "/template-library", BodySize::small},
    {"PUT", "/template-library/{template_id}", BodySize::small},
    {"POST", "/template-library/{template_id}/duplicate"},
    {"POST", "/template-library/{template_id}/default"},
    {"POST", "/template-library/{template_id}/restore"},
    {"DELETE", "/template-library/{template_id}"},
    {"POST", "/template-library/preview", BodySize::small},
    {"GET", "/brand-kits"},
    {"POST", "/brand-kits", BodySize::small},
    {"PUT", "/brand-kits/{brand_kit_id}", BodySize::small},
    {"POST", "/brand-kits/{brand_kit_id}/duplicate"},
    {"POST", "/brand-kits/{brand_kit_id}/default"},
    {"POST", "/brand-kits/logo", BodySize::logo},
    {"DELETE", "/brand-kits/{brand_kit_id}"},
    {"GET", ""},
    {"POST", "/bulk-action", BodySize::small},
    {"POST", "", BodySize::small},
    {"POST", "/import", BodySize::backup},
    {"GET", "/{project_id}"},
    {"PUT", "/{project_id}/student-setup", BodySize::large},
    {"PUT", "/{project_id}/goals", BodySize::large},
    {"PUT", "/{project_id}/at-a-glance", BodySize::large},
    {"PUT", "/{project_id}/data-sheets", BodySize::large},
    {"PUT", "/{project_id}/theme", BodySize::small},
    {"POST", "/{project_id}/brand-kit/logo", BodySize::logo},
    {"PUT", "/{project_id}/export-settings", BodySize::small},
    {"PUT", "/{project_id}/observation-checklist", BodySize::large},
    {"PUT", "/{project_id}/packet-builder", BodySize::large},
    {"POST", "/{project_id}/exports/pdf", BodySize::small},
    {"POST", "/{project_id}/exports/preview", BodySize::small},
    {"POST", "/{project_id}/exports/pdf/all", BodySize::small},
    {"POST", "/{project_id}/backup"},
    {"GET", "/{project_id}/exports/{export_id}/download"},
    {"POST", "/{project_id}/duplicate", BodySize::small},
    {"DELETE", "/{project_id}"},
    {"POST", "/{project_id}/archive"},
    {"POST", "/{project_id}/restore"},
}};

}  // namespace vellora::api
