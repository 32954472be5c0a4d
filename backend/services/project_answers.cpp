/*
 * Turns a project's stored rows into the API's answers: the full detail of one project, the list
 * summaries, and the four step checks that choose each project's current step. The detail reads
 * every step from the loaded project and runs the shared validators on the values it answers. The
 * list reads lighter summary rows, and _list_facts derives the same checks from them, asking
 * KeptReadings with the stored text that each reading depends on. The data-sheet check is split in
 * two: _list_facts records what the rows say, and _summary settles the part that depends on the
 * application's default columns.
 */
#include "services/project_answers.h"

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

#include "service_rules/catalogue.h"
#include "service_rules/project_validation.h"
#include "services/app_settings.h"
#include "services/internal/kept_readings.h"
#include "services/internal/packet_plans.h"
#include "services/internal/project_settings_views.h"
#include "services/internal/stored_values.h"
#include "services/palettes.h"
#include "services/project_settings_views.h"
#include "services/record_lists.h"

namespace vellora::services {
namespace {

using nlohmann::json;
using namespace schemas;
using namespace internal;

// Empty text stands in for each absent optional column, so the response always carries strings.
GoalResponse goal_response(const models::Goal& goal) {
  GoalResponse response;
  response.id = goal.id;
  response.title = goal.title;
  response.statement = goal.statement;
  response.service_area_id = goal.service_area_id;
  response.position = goal.position;
  response.data_sheet_summary = goal.data_sheet_summary.value_or("");
  response.mastery_criteria = goal.mastery_criteria.value_or("");
  response.instructional_notes = goal.notes.value_or("");
  // One column holds the collection schedule; both fields answer it. A save that sent only a
  // monitoring method may have stored more than a schedule holds: the schedule answers the
  // first part, the method the whole.
  response.progress_monitoring_method = goal.progress_monitoring_method.value_or("");
  response.collection_schedule =
      cut(response.progress_monitoring_method, models::kGoalScheduleLimit);
  return response;
}

// Goals keep their stored order here; _detail sorts them by position before validating.
std::vector<GoalResponse> goals_of(const models::LoadedProject& project) {
  std::vector<GoalResponse> goals;
  for (const auto& goal : project.goals) goals.push_back(goal_response(goal));
  return goals;
}

// A project without an at-a-glance row answers an empty response. Stored sections text is parsed
// with an empty array as the fallback.
AtAGlanceResponse at_a_glance_response(const std::optional<models::AtAGlance>& at_a_glance) {
  if (!at_a_glance) return {};
  return AtAGlanceResponse{.id = at_a_glance->id,
                           .sections = records_from_list<AtAGlanceSectionDraft>(
                               parse_object(at_a_glance->sections_json, json::array()))};
}

// The sheet's configuration text is parsed with an empty object as the fallback, so every missing
// setting takes its default below.
DataSheetResponse data_sheet_of(const AppSettings& app, const models::DataSheet& sheet,
                                std::vector<std::string> goal_ids) {
  const json configuration = parse_object(sheet.configuration_json, json::object());
  DataSheetResponse response;
  response.id = sheet.id;
  response.title = sheet.title;
  // A type that no save would store reads as unchosen, so the step asks for one.
  if (std::ranges::find(DATA_SHEET_TYPES, sheet.sheet_type) != DATA_SHEET_TYPES.end())
    response.sheet_type = sheet.sheet_type;
  response.goal_ids = std::move(goal_ids);
  response.collection_schedule = text_or(member(configuration, "collection_schedule"));
  response.notes = text_or(member(configuration, "notes"));
  response.template_name = text_or(member(configuration, "template_name"));
  // For example, a missing count or 0 gives 1, -2 gives 1, and 3 stays 3, so at least one blank
  // table is always answered.
  const std::int64_t count =
      whole_number_of(member(configuration, "blank_instance_count")).value_or(0);
  response.blank_instance_count = std::max<std::int64_t>(count == 0 ? 1 : count, 1);
  response.columns = records_from_list<DataSheetColumnDraft>(setting(configuration, "columns"));
  // A sheet without columns of its own answers the application's default columns, sorted by
  // position; data_sheets_state mirrors this split.
  if (response.columns.empty()) {
    response.columns = app.default_data_sheet_columns;
    sort_by_position(response.columns);
  }
  response.is_template = flag_of(member(configuration, "is_template"), false);
  response.is_observation_form = flag_of(member(configuration, "is_observation_form"), false);
  response.position = whole_number_of(member(configuration, "position")).value_or(0);
  return response;
}

std::vector<DataSheetResponse> data_sheets_of(const AppSettings& app,
                                              const models::LoadedProject& project) {
  std::vector<DataSheetResponse> sheets;
  // Each sheet gets its goal ids from goal_ids_of, and the list is then sorted by position,
  // missing positions counting as 0.
  for (const auto& sheet : project.data_sheets)
    sheets.push_back(data_sheet_of(app, sheet, project.goal_ids_of(sheet.id)));
  sort_by_position(sheets);
  return sheets;
}

// This answers the first incomplete step in order, ignoring later steps. For example, setup done
// and goals incomplete answers "goals" even when every later step is complete.
std::string current_step_of(bool student_setup_complete, bool goals_complete,
                            bool at_a_glance_complete, bool data_sheets_complete) {
  if (!student_setup_complete) return "student_setup";
  if (!goals_complete) return "goals";
  if (!at_a_glance_complete) return "at_a_glance";
  if (!data_sheets_complete) return "data_sheets";
  return "complete";
}

bool at_a_glance_is_complete(const models::ProjectSummaryRows& project) {
  // A project without an at-a-glance row is judged as an empty response would be, without a kept
  // reading.
  if (!project.at_a_glance) return validate_at_a_glance({}).is_complete;
  static KeptReadings<bool> kept;
  // The reading is keyed by project id and stored sections text. Its computation takes the same
  // response-then-validate path as _detail, so the list and the detail agree.
  return kept.get(project.project.id, project.at_a_glance->sections_json, [&] {
    return validate_at_a_glance(at_a_glance_response(project.at_a_glance)).is_complete;
  });
}

// What the data-sheet step's check reads of a sheet's stored configuration.
struct SheetConfigurationFacts {
  // An observation form is attached by its title rather than by a goal.
  bool observation_form = false;
  bool own_columns = false;     // it lists columns of its own; else the application's apply
  bool columns_titled = false;  // every column of its own has a title
};

SheetConfigurationFacts sheet_configuration_facts(const models::DataSheet& sheet) {
  static KeptReadings<SheetConfigurationFacts> kept;
  return kept.get(sheet.id, sheet.configuration_json, [&] {
    // Read as data_sheet_of reads it, so that the two cannot disagree.
    const json configuration = parse_object(sheet.configuration_json, json::object());
    const auto columns = records_from_list<DataSheetColumnDraft>(setting(configuration, "columns"));
    return SheetConfigurationFacts{
        .observation_form = flag_of(member(configuration, "is_observation_form"), false),
        .own_columns = !columns.empty(),
        .columns_titled = std::ranges::none_of(
            columns, [](const DataSheetColumnDraft& column) { return is_blank(column.title); })};
  });
}

// The data-sheet step's check on what the list reads, as validate_data_sheets decides it for the
// sheets that data_sheet_of answers (whose blank table count is always at least one), short of
// the application's default columns, which a sheet without columns of its own takes.
models::ProjectListFacts::DataSheets data_sheets_state(const models::ProjectSummaryRows& project) {
  using State = models::ProjectListFacts::DataSheets;
  // A project without sheets never completes the step.
  if (project.data_sheets.empty()) return State::incomplete;
  State state = State::complete;
  for (const auto& sheet : project.data_sheets) {
    // The type must be one that data_sheet_of would answer, and it must not be blank.
    const bool typed =
        std::ranges::find(DATA_SHEET_TYPES, sheet.row.sheet_type) != DATA_SHEET_TYPES.end() &&
        !is_blank(sheet.row.sheet_type);
    const SheetConfigurationFacts facts = sheet_configuration_facts(sheet.row);
    // An observation form needs a title, and any other sheet needs at least one goal.
    const bool attached = facts.observation_form ? !is_blank(sheet.row.title) : sheet.has_goal;
    // Any failing sheet ends the check at once, even after an earlier sheet left the state pending
    // on the default columns.
    if (!typed || !attached || (facts.own_columns && !facts.columns_titled))
      return State::incomplete;
    // For example, one sheet with titled columns of its own and one without gives
    // complete_when_default_columns_titled. The answer then waits on the application settings,
    // which this function never reads.
    if (!facts.own_columns) state = State::complete_when_default_columns_titled;
  }
  return state;
}

// This settles the pending case. It is complete only when the application has default columns and
// each of them has a title, so an empty default list fails.
bool data_sheets_are_complete(const AppSettings& app, models::ProjectListFacts::DataSheets state) {
  using State = models::ProjectListFacts::DataSheets;
  if (state != State::complete_when_default_columns_titled) return state == State::complete;
  return !app.default_data_sheet_columns.empty() &&
         std::ranges::none_of(
             app.default_data_sheet_columns,
             [](const DataSheetColumnDraft& column) { return is_blank(column.title); });
}

}  // namespace

std::vector<DataSheetResponse> _data_sheet_responses(const ProjectReadContext& context,
                                                     const models::LoadedProject& project) {
  return data_sheets_of(*_shared_app_settings(context.library), project);
}

// These facts are built from the summary rows alone, without application settings, so the
// data-sheet state may stay pending until _summary.
models::ProjectListFacts _list_facts(const models::ProjectSummaryRows& project) {
  return models::ProjectListFacts{
      .student_name = student_name_of(project.student),
      .grade = project.student ? project.student->grade.value_or("") : "",
      .case_manager = case_manager_name_of(project.student),
      .service_area_names = project.service_area_names,
      .stored_theme_id = stored_theme_id(project.project),
      .student_setup_complete =
          validate_student_setup(checked_student_setup_of(project)).is_complete,
      // The goal step's check, counted by the read (see ProjectSummaryRows).
      .goals_complete = project.goal_count > 0 && project.goals_with_a_blank_field == 0,
      .at_a_glance_complete = at_a_glance_is_complete(project),
      .data_sheets = data_sheets_state(project)};
}

ProjectSummary _summary(const ProjectReadContext& context, const models::Project& project,
                        models::ProjectListFacts facts) {
  // The application settings are fetched here only to settle the pending data-sheet state.
  const auto shared_app = _shared_app_settings(context.library);
  const bool data_sheets_complete = data_sheets_are_complete(*shared_app, facts.data_sheets);
  ProjectSummary summary;
  summary.id = project.id;
  summary.name = project.name;
  summary.student_name = std::move(facts.student_name);
  summary.school_year = project.school_year.value_or("");
  summary.grade = std::move(facts.grade);
  summary.updated_at = project.updated_at;
  summary.archived = project.archived_at.has_value();
  summary.case_manager = std::move(facts.case_manager);
  summary.service_areas = std::move(facts.service_area_names);
  // A stored palette id that is no longer listed, a deleted one for instance, answers the fallback
  // palette.
  summary.theme_id = _resolve_theme_id(context.library, facts.stored_theme_id);
  summary.missing_data_sheets = !data_sheets_complete;
  summary.current_step = current_step_of(facts.student_setup_complete, facts.goals_complete,
                                         facts.at_a_glance_complete, data_sheets_complete);
  return summary;
}

// This builds the facts from the rows and hands them to the overload above.
ProjectSummary _summary(const ProjectReadContext& context,
                        const models::ProjectSummaryRows& project) {
  return _summary(context, project.project, _list_facts(project));
}

ProjectDetail _detail(const ProjectReadContext& context, const models::LoadedProject& project) {
  const auto shared_app = _shared_app_settings(context.library);
  const AppSettings& app = *shared_app;
  // The project settings are parsed once and shared by every reader below.
  const json settings = _project_settings(project.project);
  StudentSetupDraft setup = student_setup_of(project, settings);
  ProjectDetail detail;
  detail.id = project.project.id;
  detail.name = project.project.name;
  detail.school_year = project.project.school_year.value_or("");
  detail.default_export_filename = project.project.default_export_filename.value_or("");
  // A student is answered only when a student row exists; the fields come from the setup and the
  // id from the row.
  if (project.student) {
    StudentResponse student;
    static_cast<StudentDraft&>(student) = setup.student;
    student.id = project.student->id;
    detail.student = std::move(student);
  }
  for (const auto& area : setup.service_areas) {
    ServiceAreaResponse response;
    static_cast<ServiceAreaFields&>(response) = area;
    // A service area without a stored id answers an empty id.
    response.id = area.id.value_or("");
    detail.service_areas.push_back(std::move(response));
  }
  detail.audiences = setup.audiences;
  detail.accommodations = setup.accommodations;
  detail.accommodations_parent_strengths_enabled = setup.accommodations_parent_strengths_enabled;
  detail.accommodations_parent_strengths = setup.accommodations_parent_strengths;
  detail.behavior_plan = setup.behavior_plan;
  detail.behavior_plan_sections = setup.behavior_plan_sections;
  detail.related_service_providers = setup.related_service_providers;
  detail.packet_versions = packet_version_responses(project);
  detail.packet_builder = packet_builder_configs(app, project);
  detail.observation_checklist = checklist_of(app, settings);
  detail.theme_id = resolved_theme_id(context.library, settings);
  detail.packet_template_id = resolved_template_id(context.library, settings);
  detail.theme_customization = theme_customization_of(context, settings);
  detail.brand_kit = brand_kit_of(context, project, settings);
  detail.export_settings = export_settings_of(app, settings);
  // Goals are sorted by position before goals_validation, so the check sees the order that is
  // answered.
  std::vector<GoalResponse> goals = goals_of(project);
  sort_by_position(goals);
  detail.goals = std::move(goals);
  detail.at_a_glance = at_a_glance_response(project.at_a_glance);
  detail.data_sheets = data_sheets_of(app, project);
  // Each validator runs on the values answered above, the same path that the list's checks follow.
  detail.student_setup_validation = validate_student_setup(setup);
  detail.goals_validation = validate_goals(detail.goals);
  detail.at_a_glance_validation = validate_at_a_glance(detail.at_a_glance);
  detail.data_sheets_validation = validate_data_sheets(detail.data_sheets);
  detail.updated_at = project.project.updated_at;
  return detail;
}

}  // namespace vellora::services
