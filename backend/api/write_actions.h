#pragma once
// What each route below /projects that writes is called in its answer to a full disk ("The save
// could not be finished because the disk is full. ..."). Every route of the route table but a GET
// writes and has its row here; the application checks both at start-up.
#include <array>
#include <string_view>

namespace vellora::api {

struct WriteAction {
  std::string_view method;
  std::string_view path;  // below the projects prefix, as in the route table
  std::string_view action;
};

inline constexpr std::string_view kSaveAction = "save";
inline constexpr std::string_view kExportAction = "export";
inline constexpr std::string_view kLogoUploadAction = "logo upload";

inline constexpr std::array<WriteAction, 37> WRITE_ACTIONS{{
    {"PUT", "/app-settings", "settings save"},
    {"POST", "/themes", "theme save"},
    {"PUT", "/themes/{theme_id}", "theme save"},
    {"DELETE", "/themes/{theme_id}", "theme deletion"},
    {"POST", "/template-library", "template save"},
    {"PUT", "/template-library/{template_id}", "template save"},
    {"POST", "/template-library/{template_id}/duplicate", "template duplication"},
    {"POST", "/template-library/{template_id}/default", "default template change"},
    {"POST", "/template-library/{template_id}/restore", "template restore"},
    {"DELETE", "/template-library/{template_id}", "template deletion"},
    // A preview writes the renderer's page and PDF files, and says so as an export does.
    {"POST", "/template-library/preview", kExportAction},
    {"POST", "/brand-kits", "brand kit save"},
    {"PUT", "/brand-kits/{brand_kit_id}", "brand kit save"},
    {"POST", "/brand-kits/{brand_kit_id}/duplicate", "brand kit duplication"},
    {"POST", "/brand-kits/{brand_kit_id}/default", "default brand kit change"},
    {"POST", "/brand-kits/logo", kLogoUploadAction},
    {"DELETE", "/brand-kits/{brand_kit_id}", "brand kit deletion"},
    {"POST", "/bulk-action", "bulk action"},
    {"POST", "", "project creation"},
    {"POST", "/import", "import"},
    {"PUT", "/{project_id}/student-setup", kSaveAction},
    {"PUT", "/{project_id}/goals", kSaveAction},
    {"PUT", "/{project_id}/at-a-glance", kSaveAction},
    {"PUT", "/{project_id}/data-sheets", kSaveAction},
    {"PUT", "/{project_id}/theme", kSaveAction},
    {"POST", "/{project_id}/brand-kit/logo", kLogoUploadAction},
    {"PUT", "/{project_id}/export-settings", kSaveAction},
    {"PUT", "/{project_id}/observation-checklist", kSaveAction},
    {"PUT", "/{project_id}/packet-builder", kSaveAction},
    {"POST", "/{project_id}/exports/pdf", kExportAction},
    {"POST", "/{project_id}/exports/preview", kExportAction},
    {"POST", "/{project_id}/exports/pdf/all", kExportAction},
    {"POST", "/{project_id}/backup", "backup"},
    {"POST", "/{project_id}/duplicate", "project duplication"},
    {"DELETE", "/{project_id}", "project deletion"},
    {"POST", "/{project_id}/archive", "archive"},
    {"POST", "/{project_id}/restore", "restore"},
}};

}  // namespace vellora::api
