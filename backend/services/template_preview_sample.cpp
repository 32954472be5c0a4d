/*
 * Builds the fixed sample project on which a library template is previewed, filling every part of
 * a ProjectDetail from constant text rather than from stored records. Small factory functions in
 * the unnamed namespace build each kind of record. List positions come either from an explicit
 * argument or from the count of items already added, so each list starts at 0 in the order
 * written. The public function takes the theme, template and customization from its arguments and
 * adds the default packet pages and checklist. It then runs the project validators over the sample
 * goals, at-a-glance and data sheets, so a preview carries the same validation fields as a stored
 * project.
 */
#include "services/template_preview_sample.h"

#include <chrono>

#include "models/stored_time.h"
#include "service_rules/catalogue.h"
#include "service_rules/project_validation.h"

namespace vellora::services {
namespace {

using namespace std::chrono_literals;

// Returns the sample's only student with every contact and case-manager field filled, so a
// template has text for each of them. The IEP end date is built from chrono year, month and day
// parts, so it is one fixed calendar day.
schemas::StudentResponse sample_student() {
  schemas::StudentResponse student;
  student.id = "sample_student";
  student.name = "Marisol Brennick";
  student.initials = "MB";
  student.grade = "5";
  student.school = "Kettlebrook Elementary";
  student.case_manager = "Owen Brennick";
  student.case_manager_first_name = "Owen";
  student.case_manager_last_name = "Brennick";
  student.case_manager_phone = "(555) 010-2045";
  student.case_manager_email = "owen.brennick@example.org";
  student.case_manager_notes = "Best reached before school or during planning.";
  student.iep_end_date = std::chrono::year{2027} / std::chrono::February / 18d;
  return student;
}

// Builds one service area from its arguments. The caller gives each position, and the sample
// passes 0, 1 and 2 in the order the areas are listed.
schemas::ServiceAreaResponse service_area(std::string id, std::string name, std::string setting,
                                          std::int64_t minutes, std::string notes,
                                          std::int64_t position) {
  schemas::ServiceAreaResponse area;
  area.id = std::move(id);
  area.name = std::move(name);
  area.setting = std::move(setting);
  area.minutes_per_week = minutes;
  area.notes = std::move(notes);
  area.position = position;
  return area;
}

// Builds one accommodation record with an explicit position. The text may hold several lines
// separated by "\n", as the instructional one does.
schemas::AccommodationDraft accommodation(std::string id, std::string content_area,
                                          std::string text, std::int64_t position) {
  schemas::AccommodationDraft accommodation;
  accommodation.id = std::move(id);
  accommodation.content_area = std::move(content_area);
  accommodation.text = std::move(text);
  accommodation.position = position;
  return accommodation;
}

// Builds one titled behavior-plan section with an explicit position, 0 to 2 in the sample.
schemas::BehaviorPlanSectionDraft behavior_section(std::string id, std::string title,
                                                   std::string text, std::int64_t position) {
  schemas::BehaviorPlanSectionDraft section;
  section.id = std::move(id);
  section.title = std::move(title);
  section.text = std::move(text);
  section.position = position;
  return section;
}

// One row of goal text as plain C strings, so that the whole table can be a constexpr array.
// sample_goals copies each field into the record's strings.
struct GoalText {
  const char* id;
  const char* title;
  const char* statement;
  const char* data_sheet_summary;
  const char* service_area_id;
  const char* mastery_criteria;
  const char* progress_monitoring_method;
  const char* instructional_notes;
};

// Each goal's service_area_id ("reading", "math", "written_expression") matches an area id built
// in _sample_template_project_detail. Each goal id is the one a sample data sheet lists in
// goal_ids.
constexpr GoalText kGoals[] = {
    {"reading_goal", "Reading Fluency",
     "Given instructional-level passages, Rowan will read 95 words per minute with 95% accuracy "
     "across three consecutive trials by the IEP end date.",
     "3 consecutive passages at 95 WPM w/ 95% accuracy.", "reading",
     "95 WPM with 95% accuracy for 3 consecutive trials",
     "Curriculum-based oral reading fluency probes",
     "Preview vocabulary and provide repeated reading practice."},
    {"math_goal", "Math Computation",
     "Given mixed computation problems, Rowan will solve addition, subtraction, multiplication, "
     "and division problems with 85% accuracy across four trials.",
     "4 computation probes at 85% accuracy.", "math", "85% accuracy across four trials",
     "Weekly computation probes",
     "Allow scratch paper and model one example before independent work."},
    {"writing_goal", "Written Response",
     "Given a grade-level prompt and planning organizer, Rowan will write a complete paragraph "
     "with topic sentence, three details, and closing sentence in 4 of 5 opportunities.",
     "4/5 paragraphs with topic, 3 details, and closing.", "written_expression",
     "4 of 5 writing opportunities", "Monthly writing samples",
     "Use graphic organizers and sentence frames as needed."},
};

// Turns kGoals into goal records in table order.
std::vector<schemas::GoalResponse> sample_goals() {
  std::vector<schemas::GoalResponse> goals;
  for (const GoalText& text : kGoals) {
    schemas::GoalResponse goal;
    goal.id = text.id;
    goal.title = text.title;
    goal.statement = text.statement;
    goal.data_sheet_summary = text.data_sheet_summary;
    goal.service_area_id = text.service_area_id;
    goal.mastery_criteria = text.mastery_criteria;
    goal.progress_monitoring_method = text.progress_monitoring_method;
    goal.instructional_notes = text.instructional_notes;
    // The position is the count of goals already added, read before the push: the reading goal
    // gets 0, math 1 and writing 2.
    goal.position = static_cast<std::int64_t>(goals.size());
    goals.push_back(std::move(goal));
  }
  return goals;
}

// Builds the at-a-glance record with four sections, every one enabled.
schemas::AtAGlanceResponse sample_at_a_glance() {
  schemas::AtAGlanceResponse glance;
  glance.id = "sample_glance";
  // The lambda reads the section count before each push, so the four sections get positions 0, 1,
  // 2 and 3 in call order. Multi-line content stays one string with "\n" separators.
  const auto add = [&glance](std::string id, std::string title, std::string content) {
    schemas::AtAGlanceSectionDraft section;
    section.id = std::move(id);
    section.title = std::move(title);
    section.content = std::move(content);
    section.enabled = true;
    section.position = static_cast<std::int64_t>(glance.sections.size());
    glance.sections.push_back(std::move(section));
  };
  add("strengths", "Student Strengths",
      "Creative thinker\nStrong oral participation\nEnjoys science and hands-on tasks");
  add("needs", "Areas of Need", "Reading fluency\nMath fact automaticity\nWritten organization");
  add("strategies", "Effective Strategies",
      "Offer brief directions\nCheck for understanding\nUse visual organizers");
  add("reminders", "Staff Reminders",
      "Praise effort and persistence. Provide private redirection when needed.");
  return glance;
}

// One column's id, title and type as C strings, so sample_data_sheets can list columns as brace
// lists.
struct ColumnText {
  const char* id;
  const char* title;
  const char* column_type;
};

// Builds one data sheet and marks it as a template. Columns get positions from their order in the
// brace list, 0 to 4 for a five-column sheet, while the sheet's own position comes from the
// caller.
schemas::DataSheetResponse data_sheet(std::string id, std::string title, std::string sheet_type,
                                      std::vector<std::string> goal_ids, std::string schedule,
                                      std::int64_t blank_instances,
                                      std::initializer_list<ColumnText> columns, std::string notes,
                                      std::string template_name, bool observation_form,
                                      std::int64_t position) {
  schemas::DataSheetResponse sheet;
  sheet.id = std::move(id);
  sheet.title = std::move(title);
  sheet.sheet_type = std::move(sheet_type);
  sheet.goal_ids = std::move(goal_ids);
  sheet.collection_schedule = std::move(schedule);
  sheet.blank_instance_count = blank_instances;
  for (const ColumnText& text : columns) {
    schemas::DataSheetColumnDraft column;
    column.id = text.id;
    column.title = text.title;
    column.column_type = text.column_type;
    column.position = static_cast<std::int64_t>(sheet.columns.size());
    sheet.columns.push_back(std::move(column));
  }
  sheet.notes = std::move(notes);
  sheet.template_name = std::move(template_name);
  sheet.is_template = true;
  sheet.is_observation_form = observation_form;
  sheet.position = position;
  return sheet;
}

// Three sheets at positions 0 to 2. Two are tied to one sample goal each; the third is tied to no
// goal and is the only sheet with is_observation_form set.
std::vector<schemas::DataSheetResponse> sample_data_sheets() {
  return {
      data_sheet("reading_sheet", "Reading Fluency Probe", "trial_count", {"reading_goal"},
                 "Every other week", 2,
                 {{"date", "Date", "date"},
                  {"passage", "Passage", "text"},
                  {"wpm", "WPM", "number"},
                  {"accuracy", "Accuracy", "number"},
                  {"notes", "Notes", "notes"}},
                 "Track passage level and prompting.", "Fluency Probe", false, 0),
      data_sheet("math_sheet", "Computation Chart", "trial_count", {"math_goal"}, "Weekly", 1,
                 {{"date", "Date", "date"},
                  {"score", "Score", "number"},
                  {"support", "Support", "text"},
                  {"notes", "Notes", "notes"}},
                 "Record strategy used.", "Computation Probe", false, 1),
      data_sheet("observation_sheet", "Classroom Observation Sheet", "notes", {}, "As needed", 1,
                 {{"date", "Date", "date"},
                  {"context", "Setting / Context", "text"},
                  {"observation", "Observation", "notes"},
                  {"follow_up", "Follow-up / Action", "notes"}},
                 "Use for staff notes that are not tied to one goal.", "Observation Form", true, 2),
  };
}

}  // namespace

// Assembles the whole sample. The request is read only for its base template and its
// customization, and the theme id is used as given.
schemas::ProjectDetail _sample_template_project_detail(
    const schemas::TemplatePreviewRequest& request, const std::string& theme_id) {
  schemas::ProjectDetail detail;
  detail.id = "sample_template_project";
  detail.name = "Sample Student - 2026-2027";
  detail.school_year = "2026-2027";
  detail.default_export_filename = "Marisol Brennick - Sample Packet.pdf";
  // Stamped with the current time on each call, so two previews of the same request differ in
  // updated_at.
  detail.updated_at = models::current_time();
  detail.student = sample_student();

  detail.service_areas = {
      service_area("reading", "Reading", "Special Education", 180,
                   "Small-group fluency and comprehension instruction.", 0),
      service_area("math", "Math", "Regular Education", 90, "In-class computation support.", 1),
      service_area("written_expression", "Written Expression", "Special Education", 60,
                   "Planning, drafting, and revising support.", 2),
  };
  detail.audiences = {"case_manager", "general_education", "paraeducator"};
  detail.accommodations = {
      accommodation("sample_accommodation_instructional", "Instructional",
                    "Provide visual directions and chunked assignments.\n"
                    "Check for understanding before transitions.",
                    0),
      accommodation("sample_accommodation_assessment", "Classroom Assessment",
                    "Allow extended time for written responses and independent reading tasks.", 1),
  };
  // The plan is given twice: as one multi-line text here and as three titled sections below.
  detail.behavior_plan =
      "Use pre-correction before independent work.\n"
      "Offer a brief break after sustained effort.\n"
      "Notify the case manager if avoidance increases across settings.";
  detail.behavior_plan_sections = {
      behavior_section("sample_behavior_problem", "Defined Problem Behavior",
                       "Avoidance during lengthy independent reading or writing tasks.", 0),
      behavior_section("sample_behavior_prevention", "Prevention Strategies",
                       "Preview directions, chunk assignments, and offer a brief check-in before "
                       "independent work.",
                       1),
      behavior_section("sample_behavior_response", "Response Strategies",
                       "Use calm redirection, offer a reset break, and notify the case manager if "
                       "concerns continue.",
                       2),
  };
  detail.goals = sample_goals();
  detail.at_a_glance = sample_at_a_glance();
  detail.data_sheets = sample_data_sheets();

  // One packet version, which the single packet-builder entry names by its id. Its pages come from
  // DEFAULT_PACKET_PAGES through _default_packet_pages_from, and it has no asset placements.
  detail.packet_versions = {
      {.id = "sample_packet", .name = "Staff Packet", .audience = "base_packet"}};
  detail.packet_builder = {{.packet_version_id = "sample_packet",
                            .pages = _default_packet_pages_from(DEFAULT_PACKET_PAGES),
                            .asset_placements = {}}};
  // The checklist is a copy of the default checklist's items, in their order.
  detail.observation_checklist.assign(DEFAULT_OBSERVATION_CHECKLIST.begin(),
                                      DEFAULT_OBSERVATION_CHECKLIST.end());

  // The theme id, template id and customization are the only inputs, so previews of different
  // requests differ only in these three fields and in updated_at.
  detail.theme_id = theme_id;
  detail.packet_template_id = request.base_template_id;
  detail.theme_customization = request.customization;
  // The brand kit gets an id, names and fonts only; its other fields keep their defaults.
  detail.brand_kit.id = "sample_brand";
  detail.brand_kit.name = "Sample District";
  detail.brand_kit.district_name = "Kettlebrook School District";
  detail.brand_kit.school_name = "Kettlebrook Elementary";
  detail.brand_kit.heading_font = "Poppins";
  detail.brand_kit.body_font = "Open Sans";

  // Student setup is marked complete without running a check. Goals, at-a-glance and data sheets
  // go through their validators, so whatever those report about the sample shows in the preview.
  detail.student_setup_validation = {.is_complete = true, .issues = {}};
  detail.goals_validation = validate_goals(detail.goals);
  detail.at_a_glance_validation = validate_at_a_glance(detail.at_a_glance);
  detail.data_sheets_validation = validate_data_sheets(detail.data_sheets);
  return detail;
}

}  // namespace vellora::services
