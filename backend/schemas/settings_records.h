#pragma once
// The application settings with the case manager's profile; also the layout of the
// application-settings file.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "schemas/project_records.h"
#include "schemas/record.h"

namespace vellora::schemas {

inline constexpr std::array<std::string_view, 3> TERMINOLOGY_PREFERENCES{"sped", "ese", "ess"};
inline constexpr std::array<std::string_view, 2> SIGNATURE_LINE_LAYOUTS{"teacher_coach_date",
                                                                        "staff_position_date"};

struct CaseManagerProfile {
  std::string first_name;
  std::string last_name;
  std::string phone;
  std::string email;
  std::string school;
  std::string notes;

  static const RecordSpec& spec();
  bool operator==(const CaseManagerProfile&) const = default;
};

// The defaults here fill keys missing from a request or from the stored file; the settings
// answered when nothing is stored at all are the application's own defaults.
struct AppSettings {
  std::optional<std::string> terminology_preference;  // null until chosen
  std::string default_school_year;
  std::string default_theme_id = "teacher_friendly";
  std::string default_packet_template_id = "modern_professional";
  ExportSettings default_export_settings;
  std::vector<PacketVersionDraft> packet_versions;
  std::vector<PacketPageDraft> default_packet_pages;
  TextMap<std::vector<PacketPageDraft>> default_packet_pages_by_audience;  // by audience key
  std::vector<std::string> default_observation_checklist;
  bool accommodations_teacher_note_enabled = true;
  std::string accommodations_teacher_note_title = "Teacher Responsibilities";
  std::string accommodations_teacher_note;
  bool accommodations_signature_page_enabled = false;
  std::string accommodations_signature_page_title = "Accommodations Signature Page";
  std::string accommodations_signature_page_note;
  std::string accommodations_signature_line_layout = "teacher_coach_date";
  std::vector<DataSheetColumnDraft> default_data_sheet_columns;
  std::vector<DataSheetDraft> data_sheet_templates;
  std::vector<ServiceAreaDraft> service_area_presets;
  CaseManagerProfile case_manager_profile;

  static const RecordSpec& spec();
  bool operator==(const AppSettings&) const = default;
};

}  // namespace vellora::schemas
