#include "services/packet_exports.h"

#include "api/api_error.h"

// Placeholder until the exports land.
namespace vellora::services {
namespace {
[[noreturn]] void not_ready() {
  throw api::ApiError(503, "Exports are not available yet.");
}
}  // namespace

schemas::ExportResponse generate_pdf_export(database::Session&, const ProjectServices&,
                                            const std::string&,
                                            const std::optional<schemas::ExportRequest>&) {
  not_ready();
}
schemas::ExportAllResponse generate_all_pdf_exports(database::Session&, const ProjectServices&,
                                                    const std::string&,
                                                    const std::optional<schemas::ExportRequest>&) {
  not_ready();
}
std::string preview_pdf(database::Session&, const ProjectServices&, const std::string&,
                        const std::optional<schemas::ExportRequest>&) {
  not_ready();
}
std::string preview_template_library_item(const ProjectServices&,
                                          const schemas::TemplatePreviewRequest&) {
  not_ready();
}
std::filesystem::path get_export_path(database::Session&, const ProjectServices&,
                                      const std::string&, const std::string&) {
  not_ready();
}

}  // namespace vellora::services
