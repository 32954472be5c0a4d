#pragma once
// The declared order of the routes below /projects. The route groups register their routes in
// any order; the application mounts them in this order, since the first match takes a request
// and the OpenAPI document lists them so.
#include <array>
#include <string_view>

namespace vellora::api {

struct RouteRow {
  std::string_view method;
  std::string_view path;  // below the projects prefix; "" is the prefix itself
};

inline constexpr std::array<RouteRow, 46> PROJECT_ROUTE_TABLE{{
    {"GET", "/app-settings"},
    {"PUT", "/app-settings"},
    {"GET", "/themes"},
    {"POST", "/themes"},
    {"PUT", "/themes/{theme_id}"},
    {"DELETE", "/themes/{theme_id}"},
    {"GET", "/packet-templates"},
    {"GET", "/template-library"},
    {"GET", "/template-library/hidden"},
    {"POST", "/template-library"},
    {"PUT", "/template-library/{template_id}"},
    {"POST", "/template-library/{template_id}/duplicate"},
    {"POST", "/template-library/{template_id}/default"},
    {"POST", "/template-library/{template_id}/restore"},
    {"DELETE", "/template-library/{template_id}"},
    {"POST", "/template-library/preview"},
    {"GET", "/brand-kits"},
    {"POST", "/brand-kits"},
    {"PUT", "/brand-kits/{brand_kit_id}"},
    {"POST", "/brand-kits/{brand_kit_id}/duplicate"},
    {"POST", "/brand-kits/{brand_kit_id}/default"},
    {"POST", "/brand-kits/logo"},
    {"DELETE", "/brand-kits/{brand_kit_id}"},
    {"GET", ""},
    {"POST", "/bulk-action"},
    {"POST", ""},
    {"POST", "/import"},
    {"GET", "/{project_id}"},
    {"PUT", "/{project_id}/student-setup"},
    {"PUT", "/{project_id}/goals"},
    {"PUT", "/{project_id}/at-a-glance"},
    {"PUT", "/{project_id}/data-sheets"},
    {"PUT", "/{project_id}/theme"},
    {"POST", "/{project_id}/brand-kit/logo"},
    {"PUT", "/{project_id}/export-settings"},
    {"PUT", "/{project_id}/observation-checklist"},
    {"PUT", "/{project_id}/packet-builder"},
    {"POST", "/{project_id}/exports/pdf"},
    {"POST", "/{project_id}/exports/preview"},
    {"POST", "/{project_id}/exports/pdf/all"},
    {"POST", "/{project_id}/backup"},
    {"GET", "/{project_id}/exports/{export_id}/download"},
    {"POST", "/{project_id}/duplicate"},
    {"DELETE", "/{project_id}"},
    {"POST", "/{project_id}/archive"},
    {"POST", "/{project_id}/restore"},
}};

}  // namespace vellora::api
