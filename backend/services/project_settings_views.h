#pragma once
// The settings views: what is read out of a project's stored JSON settings, each falling back to
// the application settings and checked against the library as it is at every call, and the
// student setup as the step shows it. Nothing here writes to the database.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "models/loaded_project.h"
#include "schemas/export_records.h"
#include "schemas/project_records.h"
#include "services/project_read_context.h"

namespace vellora::services {

// The project's settings object; stored text that is no JSON object reads as an empty object.
nlohmann::json _project_settings(const models::Project& project);
// A deep copy of the stored settings object with every key of `changes` set.
nlohmann::json _settings_with(const models::LoadedProject& project, const nlohmann::json& changes);

std::string _theme_id(const ProjectReadContext& context, const models::LoadedProject& project);
std::string _packet_template_id(const ProjectReadContext& context,
                                const models::LoadedProject& project);
schemas::BrandKit _brand_kit(const ProjectReadContext& context,
                             const models::LoadedProject& project);
schemas::ExportSettings _export_settings(const ProjectReadContext& context,
                                         const models::LoadedProject& project);
std::vector<std::string> _observation_checklist(const ProjectReadContext& context,
                                                const models::LoadedProject& project);

// ---- Options of an export request: the request's own, else the project's export settings
bool _three_hole_punch_for_request(const schemas::ProjectDetail& detail,
                                   const schemas::ExportRequest& request);
std::string _three_hole_punch_mode_for_request(const schemas::ProjectDetail& detail,
                                               const schemas::ExportRequest& request);
bool _show_page_numbers_for_detail(const schemas::ProjectDetail& detail);

// ---- Student setup
// The sections' titles and texts joined in position order, else the stored plan's text.
std::string _behavior_plan_text(const std::vector<schemas::BehaviorPlanSectionDraft>& sections,
                                const nlohmann::json& stored_plan);
// The student's texts are cut to the limits of the student record, so a stored value that grew
// past them (a case manager's joined name, imported data) is still answered.
schemas::StudentSetupDraft _student_setup_from_model(const models::LoadedProject& project);

}  // namespace vellora::services
