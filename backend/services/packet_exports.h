#pragma once
// Publishing a project's packet: PDF and ZIP exports recorded as export rows, the export of
// every version, PDF previews of a project and of a library template, and the file of a stored
// export for download.
#include <filesystem>
#include <optional>
#include <string>

#include "schemas/export_records.h"
#include "schemas/library_records.h"
#include "services/project_lifecycle.h"

namespace vellora::database {
class Session;
}

namespace vellora::services {

// A request without a body is passed as std::nullopt (all defaults).
schemas::ExportResponse generate_pdf_export(database::Session& session,
                                            const ProjectServices& services,
                                            const std::string& project_id,
                                            const std::optional<schemas::ExportRequest>& request);
schemas::ExportAllResponse generate_all_pdf_exports(
    database::Session& session, const ProjectServices& services, const std::string& project_id,
    const std::optional<schemas::ExportRequest>& request);
// The PDF bytes; nothing is written or committed.
std::string preview_pdf(database::Session& session, const ProjectServices& services,
                        const std::string& project_id,
                        const std::optional<schemas::ExportRequest>& request);
std::string preview_template_library_item(const ProjectServices& services,
                                          const schemas::TemplatePreviewRequest& request);
// The HTML that the template preview renders; throws services::ApiError 422 for a base template id
// that no built-in template has.
std::string _template_preview_html(const ProjectServices& services,
                                   const schemas::TemplatePreviewRequest& request);
// Where a stored export lies: the folder that it was written in (the generated-exports folder, or
// the project's chosen export location) and the file's path inside it.
struct StoredExportFile {
  std::filesystem::path folder;
  std::filesystem::path path;
};
// The file of a stored export; 404 "Export not found." / "Export file not found.".
StoredExportFile get_export_path(database::Session& session, const ProjectServices& services,
                                 const std::string& project_id, const std::string& export_id);

}  // namespace vellora::services
