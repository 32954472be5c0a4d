#pragma once
// Private to the services layer: the settings views over settings that the caller parsed once
// for a whole answer (parsing them is the larger part of reading a project), the part of the
// student setup that a summary's check reads, and the names read from the student's row.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "models/loaded_project.h"
#include "models/project_summary_rows.h"
#include "schemas/project_records.h"
#include "schemas/settings_records.h"
#include "services/project_read_context.h"

namespace vellora::services::internal {

std::string resolved_theme_id(const LibraryFiles& library, const nlohmann::json& settings);
std::string resolved_template_id(const LibraryFiles& library, const nlohmann::json& settings);
schemas::ThemeCustomization theme_customization_of(const ProjectReadContext& context,
                                                   const nlohmann::json& settings);
schemas::BrandKit brand_kit_of(const ProjectReadContext& context,
                               const models::LoadedProject& project,
                               const nlohmann::json& settings);
schemas::ExportSettings export_settings_of(const schemas::AppSettings& app,
                                           const nlohmann::json& settings);
std::vector<std::string> checklist_of(const schemas::AppSettings& app,
                                      const nlohmann::json& settings);
schemas::StudentSetupDraft student_setup_of(const models::LoadedProject& project,
                                            const nlohmann::json& settings);
// The part of the step's draft that its check reads (the student's name, grade and IEP end date,
// the service areas' names), without the settings: a summary needs no more.
schemas::StudentSetupDraft checked_student_setup_of(const models::ProjectSummaryRows& project);

// The stored theme id as the settings views read it: the member's text, nothing when missing,
// null or empty, or when the settings are no JSON object. Read without building the document,
// and kept beside the text it was read from.
std::optional<std::string> stored_theme_id(const models::Project& project);

// The student's first and last name, each when not empty, joined by one space.
std::string student_name_of(const std::optional<models::Student>& student);
// The case manager's first and last name joined the same way, else the stored case-manager text.
std::string case_manager_name_of(const std::optional<models::Student>& student);

}  // namespace vellora::services::internal
