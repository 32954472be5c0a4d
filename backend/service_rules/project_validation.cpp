/*
 * Checks the four steps of a project, each building a list of issues that pair a field path with a
 * message to show. A step is complete exactly when its list stays empty. Field paths put list
 * indexes between dots, as in "goals.2.title", and text counts as missing when it is only white
 * space.
 */
#include "service_rules/project_validation.h"

#include <string>
#include <utility>

#include "common/environment.h"

namespace vellora::services {
namespace {

using schemas::StepValidation;
using schemas::ValidationIssue;

StepValidation validation_of(std::vector<ValidationIssue> issues) {
  // Designated initialisers run in order, so `issues` is read before it is moved.
  // NOLINTNEXTLINE(bugprone-use-after-move)
  return StepValidation{.is_complete = issues.empty(), .issues = std::move(issues)};
}

// indexed("data_sheets", 1, "columns.0.title") gives "data_sheets.1.columns.0.title".
std::string indexed(std::string_view list, std::size_t index, std::string_view field) {
  return std::string(list) + "." + std::to_string(index) + "." + std::string(field);
}

}  // namespace

bool is_blank(std::string_view text) {
  return trimmed_view(text).empty();
}

StepValidation validate_student_setup(const schemas::StudentSetupDraft& draft) {
  std::vector<ValidationIssue> issues;
  if (is_blank(draft.student.name))
    issues.push_back({"student.name", "Enter the student's name in Student Information."});
  if (is_blank(draft.student.grade))
    issues.push_back({"student.grade", "Select or enter the student's grade."});
  if (!draft.student.iep_end_date)
    issues.push_back({"student.iep_end_date", "Enter the IEP end date."});
  bool any_named = false;
  // Blank areas are not reported one by one; the step only needs one area whose name is not blank.
  for (const auto& area : draft.service_areas) any_named = any_named || !is_blank(area.name);
  if (!any_named) issues.push_back({"service_areas", "Add at least one named service area."});
  return validation_of(std::move(issues));
}

StepValidation validate_goals(const std::vector<schemas::GoalResponse>& goals) {
  std::vector<ValidationIssue> issues;
  // An empty list gives this one issue; otherwise each goal gives up to five issues in a fixed
  // order.
  if (goals.empty()) issues.push_back({"goals", "Add at least one annual goal."});
  for (std::size_t i = 0; i < goals.size(); ++i) {
    const auto& goal = goals[i];
    // The table holds references into the current goal, so it is rebuilt for each goal and used
    // only within this pass.
    const struct {
      std::string_view field;
      const std::string& value;
      std::string_view message;
    } checks[] = {
        {"title", goal.title, "Enter a goal title."},
        {"statement", goal.statement, "Enter the complete goal statement."},
        {"data_sheet_summary", goal.data_sheet_summary,
         "Enter a concise summary for future data sheets."},
        {"collection_schedule", goal.collection_schedule, "Enter a collection schedule."},
    };
    for (const auto& check : checks) {
      if (is_blank(check.value))
        issues.push_back({indexed("goals", i, check.field), std::string(check.message)});
    }
    // A missing id and one of only white space are refused alike.
    if (!goal.service_area_id || is_blank(*goal.service_area_id))
      issues.push_back(
          {indexed("goals", i, "service_area_id"), "Assign the goal to a service area."});
  }
  return validation_of(std::move(issues));
}

StepValidation validate_at_a_glance(const schemas::AtAGlanceResponse& at_a_glance) {
  for (const auto& section : at_a_glance.sections) {
    // The first enabled section with content completes the step; text in disabled sections never
    // counts, so the step gives at most one issue.
    if (section.enabled && !is_blank(section.content)) return validation_of({});
  }
  return validation_of(
      {{"at_a_glance", "Add at least one instructional summary before continuing."}});
}

StepValidation validate_data_sheets(const std::vector<schemas::DataSheetResponse>& data_sheets) {
  std::vector<ValidationIssue> issues;
  if (data_sheets.empty())
    issues.push_back({"data_sheets", "Add at least one data sheet for progress monitoring."});
  for (std::size_t i = 0; i < data_sheets.size(); ++i) {
    const auto& sheet = data_sheets[i];
    if (!sheet.sheet_type || is_blank(*sheet.sheet_type))
      issues.push_back({indexed("data_sheets", i, "sheet_type"), "Choose a data collection type."});
    // Observation forms must carry a title but need no goals; other sheets must carry goals, and
    // their title is not checked here.
    if (sheet.is_observation_form && is_blank(sheet.title))
      issues.push_back({indexed("data_sheets", i, "title"), "Enter a data sheet title."});
    if (!sheet.is_observation_form && sheet.goal_ids.empty())
      issues.push_back({indexed("data_sheets", i, "goal_ids"), "Attach at least one goal."});
    // Zero, or anything lower, is refused.
    if (sheet.blank_instance_count < 1)
      issues.push_back({indexed("data_sheets", i, "blank_instance_count"),
                        "Enter at least one blank table instance for the packet."});
    if (sheet.columns.empty())
      issues.push_back({indexed("data_sheets", i, "columns"), "Add at least one table column."});
    // Every blank column title gives its own issue; an empty column list was already reported
    // above.
    for (std::size_t j = 0; j < sheet.columns.size(); ++j) {
      if (is_blank(sheet.columns[j].title))
        issues.push_back({indexed("data_sheets", i, "columns." + std::to_string(j) + ".title"),
                          "Enter a title for every table column."});
    }
  }
  return validation_of(std::move(issues));
}

}  // namespace vellora::services
