#pragma once
// The saves of the editing steps: each replaces its step's part of a project whole, written in a
// transaction that the saves arriving together share (one commit for them all, each undone alone
// when it refuses); it refuses before any write, stamps the project and answers the project's
// detail as it reads after the commit.
#include <string>

#include "schemas/project_records.h"
#include "services/project_lifecycle.h"

namespace vellora::database {
class Session;
}

namespace vellora::services {

// Throws services::ApiError 409 when a service area left out of the list still has goals.
schemas::ProjectDetail save_student_setup(database::Session& session,
                                          const ProjectServices& services,
                                          const std::string& project_id,
                                          const schemas::StudentSetupDraft& draft);
// Throws services::ApiError 422 when a goal names a service area that the project lacks.
schemas::ProjectDetail save_goals(database::Session& session, const ProjectServices& services,
                                  const std::string& project_id, const schemas::GoalsDraft& draft);
schemas::ProjectDetail save_at_a_glance(database::Session& session, const ProjectServices& services,
                                        const std::string& project_id,
                                        const schemas::AtAGlanceDraft& draft);
// Throws services::ApiError 422 when a progress sheet names a goal that the project lacks.
schemas::ProjectDetail save_data_sheets(database::Session& session, const ProjectServices& services,
                                        const std::string& project_id,
                                        const schemas::DataSheetsDraft& draft);
// Throws services::ApiError 422, before looking for the project, for a template that the visible
// library does not list.
schemas::ProjectDetail save_project_theme(database::Session& session,
                                          const ProjectServices& services,
                                          const std::string& project_id,
                                          const schemas::ThemeSelection& selection);
// The upload's checks come before looking for the project; the file is written only after them.
schemas::ProjectDetail upload_brand_logo(database::Session& session,
                                         const ProjectServices& services,
                                         const std::string& project_id,
                                         const schemas::BrandLogoUpload& upload);
schemas::ProjectDetail save_export_settings(database::Session& session,
                                            const ProjectServices& services,
                                            const std::string& project_id,
                                            const schemas::ExportSettingsSelection& selection);
schemas::ProjectDetail save_observation_checklist(database::Session& session,
                                                  const ProjectServices& services,
                                                  const std::string& project_id,
                                                  const schemas::ObservationChecklistDraft& draft);
// Throws services::ApiError 422 when a listed version is not a live version of the project.
schemas::ProjectDetail save_packet_builder(database::Session& session,
                                           const ProjectServices& services,
                                           const std::string& project_id,
                                           const schemas::PacketBuilderDraft& draft);

}  // namespace vellora::services
