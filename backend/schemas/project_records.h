#pragma once
// The records through which a project crosses the HTTP interface: the bodies of the step
// saves, the parts of `ProjectDetail`, step validation, and the project's theme, brand-kit and
// export settings. Members carry the JSON names; member initialisers are the defaults.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "schemas/record.h"

namespace vellora::schemas {

// The key of a staff audience of a packet version, such as "case_manager".
using Audience = std::string;
// One of DATA_SHEET_TYPES.
using DataSheetType = std::string;
// One of DATA_SHEET_COLUMN_TYPES.
using DataSheetColumnType = std::string;

inline constexpr std::array<std::string_view, 5> DATA_SHEET_TYPES{"trial_count", "frequency",
                                                                  "duration", "rubric", "notes"};
inline constexpr std::array<std::string_view, 5> DATA_SHEET_COLUMN_TYPES{"text", "number", "date",
                                                                         "checkbox", "notes"};
inline constexpr std::array<std::string_view, 2> EXPORT_MODES{"single_pdf", "zip_archive"};
// What a student's initials field takes, in code points.
inline constexpr std::size_t STUDENT_INITIALS_MAX_LENGTH = 12;
inline constexpr std::array<std::string_view, 2> THREE_HOLE_PUNCH_MODES{"one_sided", "two_sided"};

// Service-area name and colour, in this order.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 7>
    DEFAULT_SERVICE_AREA_COLORS{{
        {"Math", "#22C55E"},
        {"Reading", "#2563EB"},
        {"Written Expression", "#8B5CF6"},
        {"S/E/B", "#F59E0B"},
        {"SH/I", "#E11D48"},
        {"Communication", "#06B6D4"},
        {"Speech/Language", "#6366F1"},
    }};

// A fresh copy of DEFAULT_SERVICE_AREA_COLORS as a map.
TextMap<std::string> default_service_area_colors();

// ---- Step validation

struct ValidationIssue {
  std::string field;  // dotted path such as "goals.0.title"
  std::string message;

  static const RecordSpec& spec();
  bool operator==(const ValidationIssue&) const = default;
};

struct StepValidation {
  bool is_complete = false;
  std::vector<ValidationIssue> issues;

  static const RecordSpec& spec();
  bool operator==(const StepValidation&) const = default;
};

// ---- Project creation

struct ProjectCreate {
  std::optional<std::string> name;

  static const RecordSpec& spec();
  bool operator==(const ProjectCreate&) const = default;
};

// ---- Student setup

struct StudentDraft {
  std::string name;
  std::string initials;
  std::string grade;
  std::string school;
  std::string case_manager;
  std::string case_manager_first_name;
  std::string case_manager_last_name;
  std::string case_manager_phone;
  std::string case_manager_email;
  std::string case_manager_notes;
  std::optional<Date> iep_end_date;  // an empty text reads as null

  static const RecordSpec& spec();
  bool operator==(const StudentDraft&) const = default;
};

// The fields of StudentDraft, then `id`.
struct StudentResponse : StudentDraft {
  std::string id;

  static const RecordSpec& spec();
  bool operator==(const StudentResponse&) const = default;
};

// The fields that a service area's draft and answer share (all but `id`).
struct ServiceAreaFields {
  std::string name;
  std::string setting;
  std::optional<std::int64_t> minutes_per_week;  // an empty text reads as null
  std::string notes;
  std::int64_t position = 0;

  bool operator==(const ServiceAreaFields&) const = default;
};

// Also the service-area presets of the application settings.
struct ServiceAreaDraft : ServiceAreaFields {
  std::optional<std::string> id;  // an empty text reads as null

  static const RecordSpec& spec();
  bool operator==(const ServiceAreaDraft&) const = default;
};

struct ServiceAreaResponse : ServiceAreaFields {
  std::string id;  // an empty text reads as null, and then fails

  static const RecordSpec& spec();
  bool operator==(const ServiceAreaResponse&) const = default;
};

struct AccommodationDraft {
  std::optional<std::string> id;  // an empty text reads as null
  std::string content_area = "Instructional";
  std::string custom_content_area;
  std::string text;
  std::string text_html;
  std::int64_t position = 0;

  static const RecordSpec& spec();
  bool operator==(const AccommodationDraft&) const = default;
};

struct BehaviorPlanSectionDraft {
  std::optional<std::string> id;  // an empty text reads as null
  std::string title;
  std::string text;
  std::string text_html;
  std::int64_t position = 0;

  static const RecordSpec& spec();
  bool operator==(const BehaviorPlanSectionDraft&) const = default;
};

struct RelatedServiceProviderDraft {
  std::optional<std::string> id;  // an empty text reads as null
  std::string name;
  std::string email;
  std::string phone;
  std::string service_area = "Speech/Language Pathologist";
  std::int64_t position = 0;

  static const RecordSpec& spec();
  bool operator==(const RelatedServiceProviderDraft&) const = default;
};

struct StudentSetupDraft {
  std::string project_name;
  std::string school_year;
  StudentDraft student;
  std::vector<ServiceAreaDraft> service_areas;
  std::vector<Audience> audiences;
  std::vector<AccommodationDraft> accommodations;
  bool accommodations_parent_strengths_enabled = false;
  std::string accommodations_parent_strengths;
  std::string behavior_plan;
  std::vector<BehaviorPlanSectionDraft> behavior_plan_sections;
  std::vector<RelatedServiceProviderDraft> related_service_providers;

  static const RecordSpec& spec();
  bool operator==(const StudentSetupDraft&) const = default;
};

// ---- Goals

// The fields that a goal's draft and answer share (all but `id`).
struct GoalFields {
  std::string title;
  std::string statement;
  std::string data_sheet_summary;
  std::string collection_schedule;
  std::optional<std::string> service_area_id;
  std::string mastery_criteria;
  std::string progress_monitoring_method;
  std::string instructional_notes;
  std::int64_t position = 0;

  bool operator==(const GoalFields&) const = default;
};

struct GoalDraft : GoalFields {
  std::optional<std::string> id;

  static const RecordSpec& spec();
  bool operator==(const GoalDraft&) const = default;
};

struct GoalResponse : GoalFields {
  std::string id;

  static const RecordSpec& spec();
  bool operator==(const GoalResponse&) const = default;
};

struct GoalsDraft {
  std::vector<GoalDraft> goals;

  static const RecordSpec& spec();
  bool operator==(const GoalsDraft&) const = default;
};

// ---- At-a-glance

struct AtAGlanceSectionDraft {
  std::string id;     // required
  std::string title;  // required
  std::string content;
  bool enabled = true;
  std::int64_t position = 0;

  static const RecordSpec& spec();
  bool operator==(const AtAGlanceSectionDraft&) const = default;
};

struct AtAGlanceDraft {
  std::vector<AtAGlanceSectionDraft> sections;

  static const RecordSpec& spec();
  bool operator==(const AtAGlanceDraft&) const = default;
};

struct AtAGlanceResponse {
  std::optional<std::string> id;  // null while the project has no at-a-glance row
  std::vector<AtAGlanceSectionDraft> sections;

  static const RecordSpec& spec();
  bool operator==(const AtAGlanceResponse&) const = default;
};

// ---- Data sheets

// Also the default columns and template columns of the application settings.
struct DataSheetColumnDraft {
  std::string id;  // required
  std::string title;
  DataSheetColumnType column_type = "text";
  std::int64_t position = 0;
  std::optional<std::int64_t> width_percent;

  static const RecordSpec& spec();
  bool operator==(const DataSheetColumnDraft&) const = default;
};

// The fields that a data sheet's draft and answer share (all but `id`).
struct DataSheetFields {
  std::string title;
  std::optional<DataSheetType> sheet_type;
  std::vector<std::string> goal_ids;
  std::string collection_schedule;
  std::int64_t blank_instance_count = 1;
  std::vector<DataSheetColumnDraft> columns;
  std::string notes;
  std::string template_name;
  bool is_template = false;
  bool is_observation_form = false;
  std::int64_t position = 0;

  bool operator==(const DataSheetFields&) const = default;
};

// Also the data-sheet templates of the application settings.
struct DataSheetDraft : DataSheetFields {
  std::optional<std::string> id;

  static const RecordSpec& spec();
  bool operator==(const DataSheetDraft&) const = default;
};

struct DataSheetResponse : DataSheetFields {
  std::string id;

  static const RecordSpec& spec();
  bool operator==(const DataSheetResponse&) const = default;
};

// Progress sheets and observation forms together.
struct DataSheetsDraft {
  std::vector<DataSheetDraft> data_sheets;

  static const RecordSpec& spec();
  bool operator==(const DataSheetsDraft&) const = default;
};

// ---- Packet versions and the packet plan

struct PacketVersionResponse {
  std::string id;
  std::string name;
  std::string audience;

  static const RecordSpec& spec();
  bool operator==(const PacketVersionResponse&) const = default;
};

// A packet-version option of the application settings.
struct PacketVersionDraft {
  std::optional<std::string> id;
  std::string name;
  std::string audience;

  static const RecordSpec& spec();
  bool operator==(const PacketVersionDraft&) const = default;
};

struct PacketPageDraft {
  std::string id;         // required
  std::string title;      // required
  std::string page_type;  // required
  bool enabled = true;
  std::int64_t position = 0;
  std::string body_text;
  std::string body_html;

  static const RecordSpec& spec();
  bool operator==(const PacketPageDraft&) const = default;
};

// A reserved place for an asset on a page; stored and answered, never rendered.
struct AssetPlacementDraft {
  std::string id;  // required
  std::string label;
  std::string page_id;
  std::int64_t position = 0;
  std::string notes;

  static const RecordSpec& spec();
  bool operator==(const AssetPlacementDraft&) const = default;
};

struct PacketVersionConfig {
  std::string packet_version_id;  // required
  std::vector<PacketPageDraft> pages;
  std::vector<AssetPlacementDraft> asset_placements;

  static const RecordSpec& spec();
  bool operator==(const PacketVersionConfig&) const = default;
};

struct PacketBuilderDraft {
  std::vector<PacketVersionConfig> packet_versions;

  static const RecordSpec& spec();
  bool operator==(const PacketBuilderDraft&) const = default;
};

// ---- Theme, brand and export settings

// The colours of a packet, each a CSS colour text.
struct ThemeCustomization {
  std::string primary_color = "#0f2d55";
  std::string secondary_color = "#27b8b2";
  std::string accent_color = "#ef7900";
  std::string background_color = "#f3f7fc";
  std::string card_color = "#ffffff";
  std::string text_color = "#12213a";
  TextMap<std::string> service_area_colors = default_service_area_colors();

  static const RecordSpec& spec();
  bool operator==(const ThemeCustomization&) const = default;
};

// The brand-kit fields after `id` and `name`, shared with the library's brand-kit draft.
struct BrandKitFields {
  std::string district_name;
  std::string school_name;
  std::string district_logo_label;
  std::string school_logo_label;
  std::string logo_relative_path;  // relative to the application data folder, "/" separators
  std::string logo_filename;
  std::string watermark_logo_relative_path;
  std::string watermark_logo_filename;
  bool watermark_enabled = false;
  std::string default_fonts;
  std::string heading_font;
  std::string body_font;
  std::string primary_color = "#0f2d55";
  std::string secondary_color = "#27b8b2";
  std::string accent_color = "#ef7900";
  std::string preferred_cover_style = "modern_professional";
  std::string footer_text;
  std::string default_filename_template;

  bool operator==(const BrandKitFields&) const = default;
};

struct BrandKit : BrandKitFields {
  std::string id = "personal";
  std::string name = "Personal Brand Kit";

  static const RecordSpec& spec();
  bool operator==(const BrandKit&) const = default;
};

struct ExportSettings {
  std::string filename_template;
  std::string last_export_location;
  std::string export_mode = "single_pdf";
  bool three_hole_punch = false;
  std::string three_hole_punch_mode = "one_sided";
  bool show_page_numbers = true;

  static const RecordSpec& spec();
  bool operator==(const ExportSettings&) const = default;
};

struct ThemeSelection {
  std::string theme_id = "teacher_friendly";
  std::string packet_template_id = "modern_professional";
  ThemeCustomization customization;
  BrandKit brand_kit;

  static const RecordSpec& spec();
  bool operator==(const ThemeSelection&) const = default;
};

struct BrandLogoUpload {
  std::string filename;      // required
  std::string content_type;  // required
  std::string data_base64;   // required: the file's bytes in Base64

  static const RecordSpec& spec();
  bool operator==(const BrandLogoUpload&) const = default;
};

struct ExportSettingsSelection {
  ExportSettings export_settings;

  static const RecordSpec& spec();
  bool operator==(const ExportSettingsSelection&) const = default;
};

struct ObservationChecklistDraft {
  std::vector<std::string> items;

  static const RecordSpec& spec();
  bool operator==(const ObservationChecklistDraft&) const = default;
};

// ---- The project's whole state

struct ProjectDetail {
  std::string id;
  std::string name;
  std::string school_year;
  std::string default_export_filename;
  std::optional<StudentResponse> student;  // required, may be null
  std::vector<ServiceAreaResponse> service_areas;
  std::vector<Audience> audiences;
  std::vector<AccommodationDraft> accommodations;
  bool accommodations_parent_strengths_enabled = false;
  std::string accommodations_parent_strengths;
  std::string behavior_plan;
  std::vector<BehaviorPlanSectionDraft> behavior_plan_sections;
  std::vector<RelatedServiceProviderDraft> related_service_providers;
  std::vector<PacketVersionResponse> packet_versions;
  std::vector<PacketVersionConfig> packet_builder;
  std::vector<std::string> observation_checklist;
  std::string theme_id;
  std::string packet_template_id;
  ThemeCustomization theme_customization;
  BrandKit brand_kit;
  ExportSettings export_settings;
  std::vector<GoalResponse> goals;
  AtAGlanceResponse at_a_glance;
  std::vector<DataSheetResponse> data_sheets;
  StepValidation student_setup_validation;
  StepValidation goals_validation;
  StepValidation at_a_glance_validation;
  StepValidation data_sheets_validation;
  DateTime updated_at{};

  static const RecordSpec& spec();
  bool operator==(const ProjectDetail&) const = default;
};

}  // namespace vellora::schemas
