#include "services/template_preview_sample.h"

// Placeholder until the sample project lands.
namespace vellora::services {

schemas::ProjectDetail _sample_template_project_detail(
    const schemas::TemplatePreviewRequest& request, const std::string& theme_id) {
  schemas::ProjectDetail detail;
  detail.id = "sample_template_project";
  detail.name = "Sample Student - 2026-2027";
  detail.theme_id = theme_id;
  detail.packet_template_id = request.base_template_id;
  detail.theme_customization = request.customization;
  return detail;
}

}  // namespace vellora::services
