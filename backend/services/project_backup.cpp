#include "services/project_backup.h"

#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>

#include <nlohmann/json.hpp>

#include "common/environment.h"
#include "common/link_free_folders.h"
#include "database/session.h"
#include "models/row_store.h"
#include "schemas/iso_dates.h"
#include "schemas/validation_error.h"
#include "service_rules/naming_rules.h"
#include "services/api_error.h"
#include "services/backup_reader.h"
#include "services/export_files.h"
#include "services/library_files.h"
#include "services/packet_plans.h"
#include "services/project_answers.h"
#include "services/project_graph.h"
#include "services/record_lists.h"
#include "settings.h"

namespace vellora::services {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace schemas;

constexpr const char* kNotJson = "Import file is not valid JSON.";
constexpr const char* kNotABackup = "Import file is not a RiVu Vellora project backup.";
constexpr const char* kNotValid = "Project backup data could not be validated.";
constexpr std::string_view kImportedSuffix = " (Imported)";
constexpr int kFirstNumberedCopy = 2;
// File systems allow 255 bytes per name, and the whole-file write adds a few to a temporary name
// beside the file; the slug of every name within the project-name limit (200) still fits.
constexpr std::size_t kMaxBackupSlugLength = 200;

// "YYYYMMDD-HHMMSS" of a UTC time.
std::string file_name_time(DateTime time) {
  using namespace std::chrono;
  const auto day = floor<days>(time);
  const year_month_day date{day};
  const hh_mm_ss clock{floor<seconds>(time - day)};
  std::array<char, 32> text{};
  const int length =
      std::snprintf(text.data(), text.size(), "%04d%02u%02u-%02d%02d%02d", int(date.year()),
                    unsigned(date.month()), unsigned(date.day()), int(clock.hours().count()),
                    int(clock.minutes().count()), int(clock.seconds().count()));
  return std::string(text.data(), static_cast<std::size_t>(length));
}

// The slug of the project's name, cut for names longer than the usual limit (an imported or bulk
// renamed project); the slug is ASCII, so any cut leaves whole characters.
std::string backup_slug(std::string_view name) {
  std::string slug = _slug(name);
  if (slug.size() > kMaxBackupSlugLength) {
    slug.resize(kMaxBackupSlugLength);
    while (slug.ends_with('-')) slug.pop_back();
  }
  return slug;
}

// The backup's project, or the refusal that names what is wrong with the text. The text goes as
// soon as it is read: the project's values hold what the record needs.
ProjectDetail read_backup(std::string text) {
  BackupRead read = read_backup_text(text);
  std::string().swap(text);
  switch (read.outcome) {
    case BackupRead::Outcome::not_json:
      throw services::ApiError(422, kNotJson);
    case BackupRead::Outcome::not_a_backup:
      throw services::ApiError(422, kNotABackup);
    case BackupRead::Outcome::over_limits:
      throw services::ApiError(422, kNotValid);
    case BackupRead::Outcome::project_found:
      break;
  }
  // The refusal names no field, so the check keeps none of the errors. The texts move into the
  // record rather than being copied: a backup's long texts are held once.
  std::optional<ProjectDetail> detail = try_take<ProjectDetail>(read.project.root());
  if (!detail) throw services::ApiError(422, kNotValid);
  return std::move(*detail);
}

// ---- Rows of the imported project

json imported_settings(const ProjectDetail& backup, const std::string& filename,
                       DateTime imported_at) {
  return {
      {"theme_id", backup.theme_id},
      {"packet_template_id", backup.packet_template_id},
      {"theme_customization", to_json(backup.theme_customization)},
      {"brand_kit", to_json(backup.brand_kit)},
      {"export_settings", to_json(backup.export_settings)},
      {"observation_checklist", backup.observation_checklist},
      {"accommodations", json_list(backup.accommodations)},
      {"accommodations_parent_strengths_enabled", backup.accommodations_parent_strengths_enabled},
      {"accommodations_parent_strengths", backup.accommodations_parent_strengths},
      {"behavior_plan", backup.behavior_plan},
      {"behavior_plan_sections", json_list(backup.behavior_plan_sections)},
      {"related_service_providers", json_list(backup.related_service_providers)},
      {"imported_from", filename},
      {"imported_at", format_iso_date_time(imported_at)}};
}

models::Student imported_student(const StudentResponse& backup, const std::string& project_id) {
  auto [first_name, last_name] = _split_name(backup.name);
  models::Student student{.project_id = project_id};
  student.first_name = std::move(first_name);
  student.last_name = std::move(last_name);
  student.initials = backup.initials.empty() ? derive_initials(backup.name) : backup.initials;
  student.grade = null_when_empty(backup.grade);
  student.school = null_when_empty(backup.school);
  student.case_manager = null_when_empty(backup.case_manager);
  student.case_manager_first_name = null_when_empty(backup.case_manager_first_name);
  student.case_manager_last_name = null_when_empty(backup.case_manager_last_name);
  student.case_manager_phone = null_when_empty(backup.case_manager_phone);
  student.case_manager_email = null_when_empty(backup.case_manager_email);
  student.case_manager_notes = null_when_empty(backup.case_manager_notes);
  student.iep_end_date = backup.iep_end_date;
  return student;
}

json data_sheet_configuration(const DataSheetResponse& sheet) {
  return {{"collection_schedule", sheet.collection_schedule},
          {"blank_instance_count", sheet.blank_instance_count},
          {"columns", json_list(sheet.columns)},
          {"notes", sheet.notes},
          {"template_name", sheet.template_name},
          {"is_template", sheet.is_template},
          {"is_observation_form", sheet.is_observation_form},
          {"position", sheet.position}};
}

// The version's plan from the backup: pages by position, placements by position without those
// that have a blank label.
json packet_plan_settings(const PacketVersionConfig& plan) {
  std::vector<AssetPlacementDraft> placements;
  for (const auto& placement : plan.asset_placements) {
    if (trimmed_or_null(placement.label)) placements.push_back(placement);
  }
  return {{"pages", json_list(sorted_by_position(plan.pages))},
          {"asset_placements", json_list(sorted_by_position(std::move(placements)))}};
}

// Every row of the backup under new ids, on the caller's transaction; answers the new project's
// id. The goals' texts, which may be long, are moved out of the backup.
std::string insert_imported_project(database::Connection& connection,
                                    const ProjectServices& services, ProjectDetail& backup,
                                    const std::string& name, const std::string& filename) {
  models::Project project;
  project.name = name;
  project.school_year = null_when_empty(backup.school_year);
  project.schema_version = services.settings.schema_version;
  project.app_version = services.settings.app_version;
  project.default_export_filename = null_when_empty(backup.default_export_filename);
  project.settings_json = imported_settings(backup, filename, models::current_time()).dump();
  models::insert(connection, project);

  if (backup.student) {
    models::Student student = imported_student(*backup.student, project.id);
    models::insert(connection, student);
  }

  ProjectGraph graph;
  for (const auto& area : sorted_by_position(backup.service_areas)) {
    graph.areas.push_back({.source_id = area.id,
                           .row = {.name = trim_white_space(area.name),
                                   .minutes = area.minutes_per_week,
                                   .setting = trimmed_or_null(area.setting),
                                   .notes = trimmed_or_null(area.notes),
                                   .position = area.position}});
  }
  sort_by_position(backup.goals);
  for (auto& goal : backup.goals) {
    if (!goal.service_area_id) continue;
    graph.goals.push_back(
        {.source_id = goal.id,
         .source_area_id = *goal.service_area_id,
         .row = {.title = std::move(goal.title),
                 .statement = std::move(goal.statement),
                 .data_sheet_summary = null_when_empty(goal.data_sheet_summary),
                 .mastery_criteria = null_when_empty(goal.mastery_criteria),
                 .progress_monitoring_method = null_when_empty(goal.progress_monitoring_method),
                 .notes = null_when_empty(goal.instructional_notes),
                 .position = goal.position}});
  }
  for (const auto& sheet : sorted_by_position(backup.data_sheets)) {
    graph.sheets.push_back(
        {.source_goal_ids = sheet.is_observation_form ? std::vector<std::string>{} : sheet.goal_ids,
         .row = {.title = sheet.title,
                 .sheet_type = sheet.sheet_type.value_or(std::string(DATA_SHEET_TYPES[0])),
                 .configuration_json = data_sheet_configuration(sheet).dump()}});
  }
  insert_project_graph(connection, project.id, std::move(graph));

  if (!backup.at_a_glance.sections.empty()) {
    models::AtAGlance row{.project_id = project.id,
                          .sections_json = json_list(backup.at_a_glance.sections).dump()};
    models::insert(connection, row);
  }

  const json new_version_settings = _new_packet_version_settings(read_context(services));
  for (const auto& version : backup.packet_versions) {
    const auto plan = std::ranges::find(backup.packet_builder, version.id,
                                        &PacketVersionConfig::packet_version_id);
    models::PacketVersion row{
        .project_id = project.id,
        .name = version.name,
        .audience = version.audience,
        .settings_json = (plan == backup.packet_builder.end() ? new_version_settings
                                                              : packet_plan_settings(*plan))
                             .dump()};
    models::insert(connection, row);
  }

  _touch(project);
  models::update(connection, project);
  return project.id;
}

}  // namespace

BackupResponse create_project_backup(database::Session& session, const ProjectServices& services,
                                     const std::string& project_id) {
  const models::LoadedProject loaded = get_project(session, project_id);
  const ProjectDetail detail = _detail(read_context(services), loaded);
  const DateTime created_at = models::current_time();

  const AppPaths& paths = services.settings.paths;
  const fs::path folder = paths.backups_dir / loaded.project.id;
  const json document{{"backup_version", BACKUP_VERSION},
                      {"created_at", format_iso_date_time(created_at)},
                      {"project", to_json(detail)},
                      {"schema_version", services.settings.schema_version}};
  open_folder(folder, MissingFolders::kCreate);
  // The time stamp alone can repeat (two backups within a second, a clock set back): a taken
  // name gets a counter, and an earlier backup is never replaced.
  const fs::path file = write_export_file(
      folder, backup_slug(detail.name) + "-backup-" + file_name_time(created_at) + ".json",
      library_text(document));

  return BackupResponse{
      .filename = file.filename().string(),
      .relative_path = file.lexically_relative(paths.app_data_dir).generic_string(),
      .absolute_path = file.string(),
      .created_at = created_at,
      .size_bytes = static_cast<std::int64_t>(fs::file_size(file))};
}

ProjectDetail import_project_backup(database::Session& session, const ProjectServices& services,
                                    ProjectImportRequest request) {
  std::string project_id;
  {
    // Each copy of a large backup goes as soon as the next one is made, so an import holds at
    // most about three at once.
    ProjectDetail backup = read_backup(std::move(request.data));
    auto transaction = session.begin_immediate();
    const std::string name = _unique_imported_project_name(session, backup.name);
    project_id =
        insert_imported_project(session.connection(), services, backup, name, request.filename);
    transaction.commit();
  }
  return project_detail(session, services, project_id);
}

std::string _unique_imported_project_name(database::Session& session, std::string_view name) {
  // Not const (nor `imported` below), so that the answer is moved out.
  std::string base = trimmed_or_null(name).value_or(std::string(IMPORTED_PROJECT_NAME));
  std::set<std::string> taken;
  SQLite::Statement query(session.connection(), "SELECT name FROM projects");
  while (query.executeStep()) taken.insert(query.getColumn(0).getString());
  if (!taken.contains(base)) return base;
  std::string imported = base + std::string(kImportedSuffix);
  if (!taken.contains(imported)) return imported;
  for (int number = kFirstNumberedCopy;; ++number) {
    std::string candidate = imported + " " + std::to_string(number);
    if (!taken.contains(candidate)) return candidate;
  }
}

}  // namespace vellora::services
