#pragma once
// What the project list reads of each project: only the columns of a summary and of its step
// checks, with one query per table for all listed projects. The goal step's check is simple
// enough to run while the goals are read, so they arrive as two counts; the at-a-glance sections
// and the data sheets' configuration are JSON, read by the same code that reads them for the
// detail.
#include "database/connection.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/table_rows.h"

namespace vellora::models {

// The code points of a goal's monitoring method that answer its collection schedule.
inline constexpr std::size_t kGoalScheduleLimit = 240;

struct ProjectListQuery {
  bool archived = false;  // archived projects only, or active ones only
  // When not empty, keeps the projects of which one of these texts contains it, letters compared
  // without regard to case and every other character (% and _ included) taken literally: the
  // project's name and school year; its student's first and last name, initials, grade, school
  // and case_manager text; the name of one of its service areas. Used as given, not trimmed.
  std::string search;
};

struct ProjectSummaryRows {
  // id, name, school_year, settings_json, archived_at and updated_at; the rest as initialised.
  Project project;
  // first_name, last_name, grade, iep_end_date and the case manager's three texts.
  std::optional<Student> student;
  std::vector<std::string> service_area_names;  // by position
  std::int64_t goal_count = 0;
  // Goals of which a text that the goal step requires is blank (white space only): title,
  // statement, data-sheet summary, service area id, or the collection schedule (the first
  // kGoalScheduleLimit code points of the monitoring method).
  std::int64_t goals_with_a_blank_field = 0;
  std::optional<AtAGlance> at_a_glance;  // sections_json only
  struct Sheet {
    DataSheet row;          // id, title, sheet_type and configuration_json
    bool has_goal = false;  // a live goal of the project is linked to it
  };
  std::vector<Sheet> data_sheets;  // in no particular order: the step's check needs none
};

// What the list keeps of a project beside its row (project_list_entries): everything the list
// answers that does not depend on the library or the application settings.
struct ProjectListFacts {
  // The data-sheet step's check, short of the application's default columns.
  enum class DataSheets { incomplete = 0, complete = 1, complete_when_default_columns_titled = 2 };

  std::string student_name;
  std::string grade;
  std::string case_manager;
  std::vector<std::string> service_area_names;  // by position
  std::optional<std::string> stored_theme_id;
  bool student_setup_complete = false;
  bool goals_complete = false;
  bool at_a_glance_complete = false;
  DataSheets data_sheets = DataSheets::incomplete;
};

struct ProjectListEntry {
  Project project;  // id, name, school_year, archived_at and updated_at
  // Nothing when the project's rows changed since its entry was written (or it has none yet).
  std::optional<ProjectListFacts> facts;
};

// The projects that the query keeps, in the order of load_project_summary_rows, with their
// entries, in one query.
std::vector<ProjectListEntry> load_project_list(database::Connection& connection,
                                                const ProjectListQuery& query);
// The projects whose entry is stale or missing; stale marks of projects that no longer exist are
// left to remove_stale_mark.
std::vector<std::string> stale_list_entries(database::Connection& connection);
// Writes the project's entry and clears its stale mark.
void write_list_entry(database::Connection& connection, const std::string& project_id,
                      const ProjectListFacts& facts);
// Clears the mark of a project that no longer exists (its entry went with it).
void remove_stale_mark(database::Connection& connection, const std::string& project_id);

// The projects that the query keeps, newest update first (of two updated at the same time, the
// one stored later first). The queries run in one savepoint, as load_project's do.
std::vector<ProjectSummaryRows> load_project_summary_rows(database::Connection& connection,
                                                          const ProjectListQuery& query);
// Nothing when no live project has the id.
std::optional<ProjectSummaryRows> load_project_summary_rows(database::Connection& connection,
                                                            std::string_view project_id);

}  // namespace vellora::models
