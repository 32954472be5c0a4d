#pragma once
// The fixed sample project on which library templates are previewed.
#include <string>

#include "schemas/library_records.h"
#include "schemas/project_records.h"

namespace vellora::services {

// `theme_id` is already resolved; the request gives the template and the customization.
schemas::ProjectDetail _sample_template_project_detail(
    const schemas::TemplatePreviewRequest& request, const std::string& theme_id);

}  // namespace vellora::services
