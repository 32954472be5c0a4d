#pragma once
// The declared order of the routes below /projects, with the size of body each takes and the
// statuses its operation refuses with. The route groups register their routes in any order; the
// application mounts them in this order, since the first match takes a request and the OpenAPI
// document lists them so.
#include <array>
#include <string_view>

#include "api/body_limits.h"

namespace vellora::api {

// The statuses besides success that a route's operation answers with a `detail` sentence; 0 ends
// the list. 422 here means the operation's own sentence, beside the list of request validation.
using FailureStatuses = std::array<int, 4>;

struct RouteRow {
  std::string_view method;
  std::string_view path;  // below the projects prefix; "" is the prefix itself
  BodySize body = BodySize::none;
  FailureStatuses failures{};
};

inline constexpr std::array<RouteRow, 46> PROJECT_ROUTE_TABLE{{
    {"GET", "/app-settings"},
    {"PUT", "/app-settings", BodySize::large},
    {"GET", "/themes"},
    {"POST", "/themes", BodySize::small},
    {"PUT", "/themes/{theme_id}", BodySize::small, {404}},
    {"DELETE", "/themes/{theme_id}", BodySize::none, {404, 409}},
    {"GET", "/packet-templates"},
    {"GET", "/template-library"},
    {"GET", "/template-library/hidden"},
    {"POST", "/template-library", BodySize::small, {422}},
    {"PUT", "/template-library/{template_id}", BodySize::small, {404, 422}},
    {"POST", "/template-library/{template_id}/duplicate", BodySize::none, {404}},
    {"POST", "/template-library/{template_id}/default", BodySize::none, {404}},
    {"POST", "/template-library/{template_id}/restore", BodySize::none, {404}},
    {"DELETE", "/template-library/{template_id}", BodySize::none, {404}},
    {"POST", "/template-library/preview", BodySize::small, {422, 503}},
    {"GET", "/brand-kits"},
    {"POST", "/brand-kits", BodySize::small},
    {"PUT", "/brand-kits/{brand_kit_id}", BodySize::small, {404}},
    {"POST", "/brand-kits/{brand_kit_id}/duplicate", BodySize::none, {404}},
    {"POST", "/brand-kits/{brand_kit_id}/default", BodySize::none, {404}},
    {"POST", "/brand-kits/logo", BodySize::logo, {404, 422}},
    {"DELETE", "/brand-kits/{brand_kit_id}", BodySize::none, {404}},
    {"GET", ""},
    {"POST", "/bulk-action", BodySize::small, {404, 409, 422, 503}},
    {"POST", "", BodySize::small},
    {"POST", "/import", BodySize::backup, {422}},
    {"GET", "/{project_id}", BodySize::none, {404}},
    {"PUT", "/{project_id}/student-setup", BodySize::large, {404, 409}},
    {"PUT", "/{project_id}/goals", BodySize::large, {404, 422}},
    {"PUT", "/{project_id}/at-a-glance", BodySize::large, {404}},
    {"PUT", "/{project_id}/data-sheets", BodySize::large, {404, 422}},
    {"PUT", "/{project_id}/theme", BodySize::small, {404, 422}},
    {"POST", "/{project_id}/brand-kit/logo", BodySize::logo, {404, 422}},
    {"PUT", "/{project_id}/export-settings", BodySize::small, {404}},
    {"PUT", "/{project_id}/observation-checklist", BodySize::large, {404}},
    {"PUT", "/{project_id}/packet-builder", BodySize::large, {404, 422}},
    {"POST", "/{project_id}/exports/pdf", BodySize::small, {404, 409, 422, 503}},
    {"POST", "/{project_id}/exports/preview", BodySize::small, {404, 409, 422, 503}},
    {"POST", "/{project_id}/exports/pdf/all", BodySize::small, {404, 409, 422, 503}},
    {"POST", "/{project_id}/backup", BodySize::none, {404}},
    {"GET", "/{project_id}/exports/{export_id}/download", BodySize::none, {404}},
    {"POST", "/{project_id}/duplicate", BodySize::small, {404}},
    {"DELETE", "/{project_id}", BodySize::none, {404, 409}},
    {"POST", "/{project_id}/archive", BodySize::none, {404}},
    {"POST", "/{project_id}/restore", BodySize::none, {404}},
}};

}  // namespace vellora::api
