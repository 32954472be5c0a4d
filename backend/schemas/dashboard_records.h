#pragma once
// The dashboard's project row, its filters, the copy options and the bulk-action records.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "schemas/export_records.h"
#include "schemas/project_records.h"
#include "schemas/record.h"

namespace vellora::schemas {

inline constexpr std::array<std::string_view, 5> PROJECT_STEPS{
    "student_setup", "goals", "at_a_glance", "data_sheets", "complete"};
inline constexpr std::array<std::string_view, 10> BULK_ACTIONS{"archive",
                                                               "restore",
                                                               "duplicate",
                                                               "assign_theme",
                                                               "update_template",
                                                               "update_school_year",
                                                               "assign_export_location",
                                                               "export",
                                                               "delete",
                                                               "rename"};

// One row of the project list; also the answer of archive and restore.
struct ProjectSummary {
  std::string id;
  std::string name;
  std::string student_name;
  std::string school_year;
  std::string grade;
  DateTime updated_at{};
  bool archived = false;
  std::string case_manager;
  std::vector<std::string> service_areas;  // the names
  std::string theme_id = "teacher_friendly";
  bool missing_data_sheets = false;
  std::string current_step;  // one of PROJECT_STEPS

  static const RecordSpec& spec();
  bool operator==(const ProjectSummary&) const = default;
};

// The filters of the project list; the list route takes the same as query parameters.
struct ProjectSearchFilters {
  bool archived = false;
  std::string search;
  std::string grade;
  std::string school_year;
  std::string case_manager;
  std::string service_area;
  std::string theme_id;
  bool missing_data_sheets = false;

  static const RecordSpec& spec();
  bool operator==(const ProjectSearchFilters&) const = default;
};

// What a copy of a project takes over.
struct DuplicateOptions {
  bool student_information = true;
  bool service_areas = true;
  bool goals = true;
  bool at_a_glance = false;
  bool observation_notes = false;
  bool data_sheets = false;
  bool theme = true;
  bool template_ = true;  // JSON name "template"
  bool packet_layout = true;

  static const RecordSpec& spec();
  bool operator==(const DuplicateOptions&) const = default;
};

struct BulkProjectAction {
  std::vector<std::string> project_ids;  // at least one when given
  std::string action;                    // required, one of BULK_ACTIONS
  std::optional<std::string> theme_id;
  std::optional<std::string> packet_template_id;
  std::optional<std::string> school_year;
  std::optional<std::string> export_location;
  std::optional<std::string> project_name;
  DuplicateOptions duplicate_options;

  static const RecordSpec& spec();
  bool operator==(const BulkProjectAction&) const = default;
};

struct BulkProjectActionResponse {
  std::vector<ProjectSummary> projects;
  std::vector<ProjectDetail> duplicated_projects;
  std::vector<ExportResponse> exports;
  std::vector<std::string> deleted_project_ids;

  static const RecordSpec& spec();
  bool operator==(const BulkProjectActionResponse&) const = default;
};

}  // namespace vellora::schemas
