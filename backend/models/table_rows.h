#pragma once
// One plain struct for each table of project data that the services read and write. Members
// carry the columns' names; nullable columns are std::optional; JSON columns hold JSON text. The
// initial values of the members are the defaults that an insert stores when the code sets nothing.
#include <cstdint>
#include <optional>
#include <string>

#include "models/stored_time.h"

namespace vellora::models {

// Every row starts with an `id` (a new UUID when left empty on insert) and ends with its time
// stamps: `created_at` and `updated_at` are set by insert and update (row_store.h), `deleted_at` is
// never set by the system and rows that have it are never loaded.

struct Project {
  std::string id{};
  std::string name{};
  std::optional<std::string> description{};
  std::optional<std::string> school_year{};
  std::string schema_version{};
  std::string app_version{};
  std::optional<std::string> default_export_filename{};
  std::optional<std::string> theme_id{};
  std::string settings_json = "{}";
  std::optional<Timestamp> archived_at{};  // null while the project is active
  Timestamp created_at{};
  Timestamp updated_at{};
  std::optional<Timestamp> deleted_at{};
};

// At most one per project.
struct Student {
  std::string id{};
  std::string project_id{};
  std::optional<std::string> first_name{};
  std::optional<std::string> last_name{};
  std::optional<std::string> initials{};
  std::optional<std::string> grade{};
  std::optional<std::string> school{};
  std::optional<std::string> case_manager{};
  std::optional<std::string> case_manager_first_name{};
  std::optional<std::string> case_manager_last_name{};
  std::optional<std::string> case_manager_phone{};
  std::optional<std::string> case_manager_email{};
  std::optional<std::string> case_manager_notes{};
  std::optional<Date> iep_start_date{};
  std::optional<Date> iep_end_date{};
  Timestamp created_at{};
  Timestamp updated_at{};
  std::optional<Timestamp> deleted_at{};
};

struct ServiceArea {
  std::string id{};
  std::string project_id{};
  std::string name{};
  std::optional<std::int64_t> minutes{};
  std::optional<std::string> setting{};
  std::optional<std::string> delivery_model{};
  std::optional<std::string> notes{};
  std::int64_t position = 0;
  Timestamp created_at{};
  Timestamp updated_at{};
  std::optional<Timestamp> deleted_at{};
};

struct Goal {
  std::string id{};
  std::string project_id{};
  std::string service_area_id{};  // the area cannot be deleted while this goal refers to it
  std::string title{};
  std::string statement{};
  std::optional<std::string> data_sheet_summary{};
  std::optional<std::string> mastery_criteria{};
  std::optional<std::string> progress_monitoring_method{};
  std::optional<std::string> notes{};
  std::int64_t position = 0;
  Timestamp created_at{};
  Timestamp updated_at{};
  std::optional<Timestamp> deleted_at{};
};

// At most one per project.
struct AtAGlance {
  std::string id{};
  std::string project_id{};
  std::string sections_json = "[]";
  Timestamp created_at{};
  Timestamp updated_at{};
  std::optional<Timestamp> deleted_at{};
};

struct DataSheet {
  std::string id{};
  std::string project_id{};
  std::string title{};
  std::string sheet_type{};
  std::string configuration_json = "{}";
  Timestamp created_at{};
  Timestamp updated_at{};
  std::optional<Timestamp> deleted_at{};
};

struct PacketVersion {
  std::string id{};
  std::string project_id{};
  std::string name{};
  std::string audience{};
  std::string settings_json = "{}";
  Timestamp created_at{};
  Timestamp updated_at{};
  std::optional<Timestamp> deleted_at{};
};

struct Export {
  std::string id{};
  std::string packet_version_id{};
  std::string format = "pdf";
  std::string relative_path{};
  std::string content_hash{};
  Timestamp generated_at{};
  std::string metadata_json = "{}";
  Timestamp created_at{};
  Timestamp updated_at{};
  std::optional<Timestamp> deleted_at{};
};

// A row of the link table between goals and data sheets.
struct GoalDataSheetLink {
  std::string goal_id{};
  std::string data_sheet_id{};

  bool operator==(const GoalDataSheetLink&) const = default;
};

}  // namespace vellora::models
