#pragma once
// The read model: a loaded project turned into the records that the project routes answer
// (`ProjectDetail`, `ProjectSummary`) and the views of its JSON settings, each falling back to
// the application settings and checked against the library as it is at every call.
// Nothing here writes to the database; the things kept across calls are each project's stored
// theme id and whether its at-a-glance step is complete, each beside the exact text that it was
// read from.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "common/app_paths.h"
#include "models/loaded_project.h"
#include "models/project_summary_rows.h"
#include "schemas/dashboard_records.h"
#include "schemas/export_records.h"
#include "schemas/project_records.h"

namespace vellora::services {

class LibraryFiles;

// Where the views find the application settings and the library.
struct ProjectReadContext {
  const LibraryFiles& library;
  const AppPaths& paths;
};

// The student's first and last name, each when not empty, joined by one space.
std::string _student_name(const models::LoadedProject& project);
// The case manager's first and last name joined the same way, else the stored case-manager text.
std::string _case_manager_name(const models::LoadedProject& project);

// The project's settings object; stored text that is no JSON object reads as an empty object.
nlohmann::json _project_settings(const models::Project& project);

// ---- Settings views
std::string _theme_id(const ProjectReadContext& context, const models::LoadedProject& project);
std::string _packet_template_id(const ProjectReadContext& context,
                                const models::LoadedProject& project);
schemas::ThemeCustomization _theme_customization(const ProjectReadContext& context,
                                                 const models::LoadedProject& project);
schemas::BrandKit _brand_kit(const ProjectReadContext& context,
                             const models::LoadedProject& project);
schemas::ExportSettings _export_settings(const ProjectReadContext& context,
                                         const models::LoadedProject& project);
std::vector<std::string> _observation_checklist(const ProjectReadContext& context,
                                                const models::LoadedProject& project);
// A deep copy of the stored settings object with every key of `changes` set.
nlohmann::json _settings_with(const models::LoadedProject& project, const nlohmann::json& changes);

// ---- Options of an export request
bool _three_hole_punch_for_request(const schemas::ProjectDetail& detail,
                                   const schemas::ExportRequest& request);
std::string _three_hole_punch_mode_for_request(const schemas::ProjectDetail& detail,
                                               const schemas::ExportRequest& request);
bool _show_page_numbers_for_detail(const schemas::ProjectDetail& detail);

// ---- Packet versions and their page plans
// The live versions by creation time, ties in load order.
std::vector<schemas::PacketVersionResponse> _packet_version_responses(
    const models::LoadedProject& project);
std::vector<schemas::PacketPageDraft> _default_packet_pages(const ProjectReadContext& context,
                                                            std::string_view audience = {});
// The version's own page plan, merged with the default pages of its audience.
schemas::PacketVersionConfig _packet_config(const ProjectReadContext& context,
                                            const models::PacketVersion& version);
// The pages of type "custom_text" over all versions in creation order, first of each id.
std::vector<schemas::PacketPageDraft> _project_custom_pages(const ProjectReadContext& context,
                                                            const models::LoadedProject& project);
schemas::PacketVersionConfig _merge_project_custom_pages(
    const schemas::PacketVersionConfig& config,
    const std::vector<schemas::PacketPageDraft>& custom_pages);
std::vector<schemas::PacketVersionConfig> _packet_builder_configs(
    const ProjectReadContext& context, const models::LoadedProject& project);
nlohmann::json _new_packet_version_settings(const ProjectReadContext& context,
                                            std::string_view audience = {});
nlohmann::json _packet_settings_with_project_custom_pages(const ProjectReadContext& context,
                                                          const models::LoadedProject& project,
                                                          std::string_view audience = {});

// ---- Student setup
std::vector<schemas::AccommodationDraft> _accommodations_from_settings(
    const nlohmann::json& stored);
std::vector<schemas::BehaviorPlanSectionDraft> _behavior_plan_sections_from_settings(
    const nlohmann::json& stored_sections, const nlohmann::json& stored_plan);
std::string _behavior_plan_text(const std::vector<schemas::BehaviorPlanSectionDraft>& sections,
                                const nlohmann::json& stored_plan);
std::vector<schemas::RelatedServiceProviderDraft> _related_service_providers_from_settings(
    const nlohmann::json& stored);
// The student's texts are cut to the limits of the student record, so a stored value that grew
// past them (a case manager's joined name, imported data) is still answered.
schemas::StudentSetupDraft _student_setup_from_model(const models::LoadedProject& project);

// ---- Goals, at-a-glance and data sheets
schemas::GoalResponse _goal_response(const models::Goal& goal);
schemas::AtAGlanceResponse _at_a_glance_response(
    const std::optional<models::AtAGlance>& at_a_glance);
schemas::DataSheetResponse _data_sheet_response(const ProjectReadContext& context,
                                                const models::LoadedProject& project,
                                                const models::DataSheet& sheet);
std::vector<schemas::DataSheetResponse> _data_sheet_responses(const ProjectReadContext& context,
                                                              const models::LoadedProject& project);

// ---- The answers
// What the project list keeps of a project (its entry), from the rows it is computed from.
models::ProjectListFacts _list_facts(const models::ProjectSummaryRows& project);
// The answer of the project list, from a project's row and entry, or from the rows that the
// entry is computed from.
schemas::ProjectSummary _summary(const ProjectReadContext& context, const models::Project& project,
                                 models::ProjectListFacts facts);
schemas::ProjectSummary _summary(const ProjectReadContext& context,
                                 const models::ProjectSummaryRows& project);
schemas::ProjectDetail _detail(const ProjectReadContext& context,
                               const models::LoadedProject& project);

}  // namespace vellora::services
