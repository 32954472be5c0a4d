/*
 * Loads, lists, creates, archives, deletes and duplicates projects, answering through the records
 * built in project_answers. Every writer opens an immediate transaction, commits it, and then
 * reads the project back through project_detail or project_summary, so the answer reflects the
 * stored rows rather than the values just assembled. Duplication copies the project row, student,
 * at-a-glance and packet versions directly. It leaves the linked areas, goals and sheets to
 * insert_project_graph, which gives them new ids. A missing project surfaces as ApiError 404 from
 * get_project.
 */
#include "services/project_lifecycle.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "common/environment.h"
#include "database/session.h"
#include "models/row_store.h"
#include "service_rules/naming_rules.h"
#include "services/api_error.h"
#include "services/app_settings.h"
#include "services/project_answers.h"
#include "services/project_graph.h"
#include "services/project_settings_views.h"
#include "settings.h"
#include "text/unicode_case.h"

namespace vellora::services {
namespace {

using nlohmann::json;
using namespace schemas;

// Case-insensitive substring test: both sides go through text::lower_case. For example, "Grade 3"
// contains "grade". An empty term would match anything, but the list filters skip empty terms
// before calling this.
bool contains_folded(std::string_view text, std::string_view term) {
  return text::lower_case(text).find(text::lower_case(term)) != std::string::npos;
}

// A new student row from the case manager's profile, or nothing when the profile is blank.
std::optional<models::Student> student_from_profile(const CaseManagerProfile& profile,
                                                    const std::string& project_id) {
  models::Student student{.project_id = project_id};
  student.school = trimmed_or_null(profile.school);
  student.case_manager_first_name = trimmed_or_null(profile.first_name);
  student.case_manager_last_name = trimmed_or_null(profile.last_name);
  student.case_manager_phone = trimmed_or_null(profile.phone);
  student.case_manager_email = trimmed_or_null(profile.email);
  student.case_manager_notes = trimmed_or_null(profile.notes);
  // The profile counts as blank only when all six fields are empty after trimming. case_manager is
  // derived after this check, so it cannot make a blank profile look filled.
  if (!student.school && !student.case_manager_first_name && !student.case_manager_last_name &&
      !student.case_manager_phone && !student.case_manager_email && !student.case_manager_notes)
    return std::nullopt;
  // The combined name comes from the two already-trimmed parts and goes through trimmed_or_null
  // like the other fields.
  student.case_manager = trimmed_or_null(
      join_name_parts(student.case_manager_first_name, student.case_manager_last_name));
  return student;
}

// The copy's settings: only the keys that the options take over, each deep-copied.
json copied_settings(const json& source, const DuplicateOptions& options) {
  // The copy starts as an empty object, so any key the options do not take over is absent from the
  // copy's settings rather than null.
  json settings = json::object();
  // The contains check is needed because operator[] on a const nlohmann::json with a missing key
  // is undefined. Present values are copied whole.
  auto take = [&](const char* key) {
    if (source.contains(key)) settings[key] = source[key];
  };
  if (options.theme) {
    take("theme_id");
    take("theme_customization");
    take("brand_kit");
  }
  if (options.template_) take("packet_template_id");
  if (options.observation_notes) take("observation_checklist");
  // Export settings are carried over whatever the options say, but only when they are a JSON
  // object.
  if (source.contains("export_settings") && source["export_settings"].is_object())
    settings["export_settings"] = source["export_settings"];
  return settings;
}

// Every part switched on; duplicate_project uses this when the request names no options.
DuplicateOptions all_parts() {
  return DuplicateOptions{.student_information = true,
                          .service_areas = true,
                          .goals = true,
                          .at_a_glance = true,
                          .observation_notes = true,
                          .data_sheets = true,
                          .theme = true,
                          .template_ = true,
                          .packet_layout = true};
}

}  // namespace

models::LoadedProject get_project(database::Session& session, const std::string& project_id) {
  return get_project(session.connection(), project_id);
}

// The Session overload forwards here. Both throw ApiError 404 when load_project finds no such id.
models::LoadedProject get_project(database::Connection& connection, const std::string& project_id) {
  auto project = models::load_project(connection, project_id);
  if (!project) throw services::ApiError(404, "Project not found.");
  return std::move(*project);
}

ProjectDetail project_detail(database::Session& session, const ProjectServices& services,
                             const std::string& project_id) {
  return _detail(read_context(services), get_project(session, project_id));
}

ProjectSummary project_summary(database::Session& session, const ProjectServices& services,
                               const std::string& project_id) {
  // Only the summary rows are loaded here, not the whole project that the detail answer needs.
  auto rows = models::load_project_summary_rows(session.connection(), project_id);
  if (!rows) throw services::ApiError(404, "Project not found.");
  return _summary(read_context(services), *rows);
}

std::vector<ProjectSummary> list_projects(database::Session& session,
                                          const ProjectServices& services,
                                          const ProjectSearchFilters& filters) {
  auto& connection = session.connection();
  // Only the archived flag and search text are applied by the query. The remaining filters are
  // applied below in memory, on each finished summary.
  auto entries = models::load_project_list(
      connection, {.archived = filters.archived, .search = trim_white_space(filters.search)});
  // Filters are trimmed, and a filter that is empty after trimming does not narrow the list.
  const std::string grade = trim_white_space(filters.grade);
  const std::string school_year = trim_white_space(filters.school_year);
  const std::string case_manager = trim_white_space(filters.case_manager);
  const std::string service_area = trim_white_space(filters.service_area);
  const std::string theme_id = trim_white_space(filters.theme_id);
  std::vector<ProjectSummary> summaries;
  summaries.reserve(entries.size());
  const ProjectReadContext context = read_context(services);
  for (auto& entry : entries) {
    // A stale entry (rows changed by a writer that kept no entries) is computed from the rows.
    if (!entry.facts) {
      const auto rows = models::load_project_summary_rows(connection, entry.project.id);
      // A project whose rows can no longer be loaded is left out of the list rather than failing
      // the whole call.
      if (!rows) continue;
      entry.facts = _list_facts(*rows);
    }
    ProjectSummary summary = _summary(context, entry.project, std::move(*entry.facts));
    // Grade, school year and case manager match by case-insensitive substring. A project passes
    // the service-area filter when any one of its area names contains the term.
    if (!grade.empty() && !contains_folded(summary.grade, grade)) continue;
    if (!school_year.empty() && !contains_folded(summary.school_year, school_year)) continue;
    if (!case_manager.empty() && !contains_folded(summary.case_manager, case_manager)) continue;
    if (!service_area.empty() &&
        std::ranges::none_of(summary.service_areas, [&](const std::string& name) {
          return contains_folded(name, service_area);
        }))
      continue;
    // The theme filter is an exact, case-sensitive comparison, unlike the text filters above.
    if (!theme_id.empty() && summary.theme_id != theme_id) continue;
    // The missing-data-sheets flag only narrows when it is set. When it is false, projects with
    // and without sheets both pass.
    if (filters.missing_data_sheets && !summary.missing_data_sheets) continue;
    summaries.push_back(std::move(summary));
  }
  return summaries;
}

ProjectDetail create_project(database::Session& session, const ProjectServices& services,
                             const std::optional<std::string>& name) {
  // App settings are read before the transaction opens, from the library rather than the database
  // session.
  const AppSettings app = get_app_settings(services.library);
  auto& connection = session.connection();
  auto transaction = session.begin_immediate();
  models::Project project;
  // A missing name, or one that is blank after trimming, becomes UNTITLED_PROJECT_NAME. Otherwise
  // the trimmed name is stored.
  project.name = trimmed_or_null(name.value_or("")).value_or(std::string(UNTITLED_PROJECT_NAME));
  // The trimmed default only decides whether a school year is set. The stored value is the default
  // as written, spaces included.
  project.school_year = trimmed_or_null(app.default_school_year).has_value()
                            ? std::optional<std::string>(app.default_school_year)
                            : std::nullopt;
  project.schema_version = services.settings.schema_version;
  project.app_version = services.settings.app_version;
  json observation_checklist = app.default_observation_checklist;
  project.settings_json = json{{"theme_id", app.default_theme_id},
                               {"packet_template_id", app.default_packet_template_id},
                               {"observation_checklist", observation_checklist},
                               {"export_settings", to_json(app.default_export_settings)}}
                              .dump();
  models::insert(connection, project);
  // A student row is created only when the case manager profile has at least one filled field.
  if (auto student = student_from_profile(app.case_manager_profile, project.id))
    models::insert(connection, *student);
  transaction.commit();
  return project_detail(session, services, project.id);
}

ProjectSummary set_archived(database::Session& session, const ProjectServices& services,
                            const std::string& project_id, bool archived) {
  auto transaction = session.begin_immediate();
  models::LoadedProject loaded = get_project(session, project_id);
  // Unarchiving clears archived_at. Archiving takes it from updated_at after _touch, so the two
  // stamps are equal.
  _touch(loaded.project);
  loaded.project.archived_at =
      archived ? std::optional<models::Timestamp>(loaded.project.updated_at) : std::nullopt;
  models::update(session.connection(), loaded.project);
  transaction.commit();
  return project_summary(session, services, project_id);
}

void delete_project(database::Session& session, const std::string& project_id) {
  auto transaction = session.begin_immediate();
  const models::LoadedProject loaded = get_project(session, project_id);
  // Only an archived project may be deleted. An active one gets ApiError 409, and nothing is
  // removed.
  if (!loaded.project.archived_at)
    throw services::ApiError(409, "Archive the project before permanently deleting it.");
  // The foreign keys cascade to every row of the project.
  models::remove<models::Project>(session.connection(), project_id);
  transaction.commit();
}

ProjectDetail duplicate_project(database::Session& session, const ProjectServices& services,
                                const std::string& project_id,
                                const std::optional<DuplicateOptions>& requested) {
  // A request without options copies every part.
  const DuplicateOptions options = requested.value_or(all_parts());
  auto& connection = session.connection();
  auto transaction = session.begin_immediate();
  const models::LoadedProject source = get_project(session, project_id);

  models::Project copy;
  // The copy's name is the source name plus COPY_SUFFIX, with no check against other projects'
  // names.
  copy.name = source.project.name + std::string(COPY_SUFFIX);
  copy.description = source.project.description;
  copy.schema_version = services.settings.schema_version;
  copy.app_version = services.settings.app_version;
  // School year and default export filename follow the student-information option, not a separate
  // one.
  if (options.student_information) {
    copy.school_year = source.project.school_year;
    copy.default_export_filename = source.project.default_export_filename;
  }
  copy.settings_json = copied_settings(_project_settings(source.project), options).dump();
  models::insert(connection, copy);

  // The student row is copied whole. Only its id is cleared and its project reassigned, so the
  // insert creates a new row.
  if (options.student_information && source.student) {
    models::Student student = *source.student;
    student.id.clear();
    student.project_id = copy.id;
    models::insert(connection, student);
  }
  ProjectGraph graph;
  if (options.service_areas) {
    for (const auto& area : source.service_areas) {
      graph.areas.push_back({.source_id = area.id,
                             .row = {.name = area.name,
                                     .minutes = area.minutes,
                                     .setting = area.setting,
                                     .notes = area.notes,
                                     .position = area.position}});
    }
  }
  // Goals are only kept when their area is also copied. With goals on but service areas off, the
  // graph has no areas, so every goal is dropped, and sheets lose their goal links while still
  // being copied.
  if (options.goals) {
    for (const auto& goal : source.goals)
      graph.goals.push_back(
          {.source_id = goal.id, .source_area_id = goal.service_area_id, .row = goal});
  }
  if (options.data_sheets) {
    for (const auto& sheet : source.data_sheets) {
      // Links are given as the source project's goal ids; insert_project_graph rewrites them to
      // the copy's new goal ids.
      graph.sheets.push_back({.source_goal_ids = source.goal_ids_of(sheet.id),
                              .row = {.title = sheet.title,
                                      .sheet_type = sheet.sheet_type,
                                      .configuration_json = sheet.configuration_json}});
    }
  }
  insert_project_graph(connection, copy.id, std::move(graph));
  // At-a-glance is copied only when the option is on and the source has such a row. Its sections
  // JSON is taken unchanged.
  if (options.at_a_glance && source.at_a_glance) {
    models::AtAGlance row{.project_id = copy.id,
                          .sections_json = source.at_a_glance->sections_json};
    models::insert(connection, row);
  }
  // Packet versions keep their settings JSON as stored, with new rows under the copy.
  if (options.packet_layout) {
    for (const auto& version : source.packet_versions) {
      models::PacketVersion row{.project_id = copy.id,
                                .name = version.name,
                                .audience = version.audience,
                                .settings_json = version.settings_json};
      models::insert(connection, row);
    }
  }
  transaction.commit();
  // The answer is read after the commit, from the copy's stored rows.
  return project_detail(session, services, copy.id);
}

// Answers need only the library and the app paths, not the full settings.
ProjectReadContext read_context(const ProjectServices& services) {
  return {services.library, services.settings.paths};
}

}  // namespace vellora::services
