/*
 * Builds the field tables of the project records: the student setup, service areas, goals,
 * at-a-glance sections, data sheets, packet layout, theme, brand kit and export settings, plus
 * ProjectDetail, which nests most of them. Each spec function builds its table once, into a
 * function-local static. Draft and response pairs share one helper template for the fields after
 * id. Each such spec registers id first, with its own options, and then hands the builder to the
 * helper. The drafts are input bodies that mark almost nothing required but cap text lengths. The
 * responses mark their key fields required.
 */
#include "schemas/project_records.h"

#include "schemas/brand_kit_table.h"
#include "schemas/record_builder.h"

namespace vellora::schemas {
namespace {

// The fields after `id`, shared by the draft and the answer.
template <class T>
RecordBuilder<T>& service_area_fields(RecordBuilder<T>& table) {
  // The helper takes the builder by reference and returns it, so the chain continues after the
  // caller's id. minutes_per_week is limited to 0 through 10080, which is 7 × 24 × 60, the minutes
  // in a whole week. It also carries blank_to_null, the same option the drafts' id fields use.
  // position must be zero or more.
  return table.field("name", &T::name, max_length(160))
      .field("setting", &T::setting, max_length(200))
      .field("minutes_per_week", &T::minutes_per_week, between(0, 10080), blank_to_null)
      .field("notes", &T::notes)
      .field("position", &T::position, at_least(0));
}

// Only title and collection_schedule carry length caps of 240 characters. The statement, criteria,
// method and notes texts have no limit in this table.
template <class T>
RecordBuilder<T>& goal_fields(RecordBuilder<T>& table) {
  return table.field("title", &T::title, max_length(240))
      .field("statement", &T::statement)
      .field("data_sheet_summary", &T::data_sheet_summary)
      .field("collection_schedule", &T::collection_schedule, max_length(240))
      .field("service_area_id", &T::service_area_id)
      .field("mastery_criteria", &T::mastery_criteria)
      .field("progress_monitoring_method", &T::progress_monitoring_method)
      .field("instructional_notes", &T::instructional_notes)
      .field("position", &T::position, at_least(0));
}

// blank_instance_count is limited to 1 through 100, so a sheet keeps at least one blank copy.
// sheet_type is checked with one_of against DATA_SHEET_TYPES.
template <class T>
RecordBuilder<T>& data_sheet_fields(RecordBuilder<T>& table) {
  return table.field("title", &T::title, max_length(240))
      .field("sheet_type", &T::sheet_type, one_of(DATA_SHEET_TYPES))
      .field("goal_ids", &T::goal_ids)
      .field("collection_schedule", &T::collection_schedule, max_length(240))
      .field("blank_instance_count", &T::blank_instance_count, between(1, 100))
      .field("columns", &T::columns)
      .field("notes", &T::notes)
      .field("template_name", &T::template_name, max_length(160))
      .field("is_template", &T::is_template)
      .field("is_observation_form", &T::is_observation_form)
      .field("position", &T::position, at_least(0));
}

}  // namespace

// Copies the constant pairs into a new map on each call, so a caller can change its copy without
// touching DEFAULT_SERVICE_AREA_COLORS. Because operator[] assigns, a name listed twice keeps its
// later colour.
TextMap<std::string> default_service_area_colors() {
  TextMap<std::string> colors;
  for (const auto& [name, color] : DEFAULT_SERVICE_AREA_COLORS) {
    colors[name] = color;
  }
  return colors;
}

// Both fields are required.
const RecordSpec& ValidationIssue::spec() {
  static const RecordSpec spec = RecordBuilder<ValidationIssue>("ValidationIssue")
                                     .field("field", &ValidationIssue::field, required)
                                     .field("message", &ValidationIssue::message, required)
                                     .build();
  return spec;
}

// is_complete is required; issues may be left out.
const RecordSpec& StepValidation::spec() {
  static const RecordSpec spec = RecordBuilder<StepValidation>("StepValidation")
                                     .field("is_complete", &StepValidation::is_complete, required)
                                     .field("issues", &StepValidation::issues)
                                     .build();
  return spec;
}

// The only field, name, is optional and capped at 200 characters.
const RecordSpec& ProjectCreate::spec() {
  static const RecordSpec spec = RecordBuilder<ProjectCreate>("ProjectCreate")
                                     .field("name", &ProjectCreate::name, max_length(200))
                                     .build();
  return spec;
}

const RecordSpec& StudentDraft::spec() {
  using T = StudentDraft;
  // No student field is required. Most are text fields with length caps, for example 100
  // characters for each case-manager name part and 1000 for case_manager_notes. initials takes its
  // cap from STUDENT_INITIALS_MAX_LENGTH. iep_end_date has no cap but carries blank_to_null.
  static const RecordSpec spec =
      RecordBuilder<T>("StudentDraft")
          .field("name", &T::name, max_length(200))
          .field("initials", &T::initials, max_length(STUDENT_INITIALS_MAX_LENGTH))
          .field("grade", &T::grade, max_length(32))
          .field("school", &T::school, max_length(200))
          .field("case_manager", &T::case_manager, max_length(200))
          .field("case_manager_first_name", &T::case_manager_first_name, max_length(100))
          .field("case_manager_last_name", &T::case_manager_last_name, max_length(100))
          .field("case_manager_phone", &T::case_manager_phone, max_length(80))
          .field("case_manager_email", &T::case_manager_email, max_length(200))
          .field("case_manager_notes", &T::case_manager_notes, max_length(1000))
          .field("iep_end_date", &T::iep_end_date, blank_to_null)
          .build();
  return spec;
}

const RecordSpec& StudentResponse::spec() {
  // The draft's fields come first and the required id is added last, so in this layout id follows
  // every student field.
  static const RecordSpec spec = RecordBuilder<StudentResponse>("StudentResponse")
                                     .fields_of<StudentDraft>()
                                     .field("id", &StudentResponse::id, required)
                                     .build();
  return spec;
}

const RecordSpec& ServiceAreaDraft::spec() {
  // The lambda runs once as the static's initialiser. In it, id is registered ahead of the shared
  // fields as an optional field with blank_to_null.
  static const RecordSpec spec = [] {
    RecordBuilder<ServiceAreaDraft> table("ServiceAreaDraft");
    table.field("id", &ServiceAreaDraft::id, blank_to_null);
    return service_area_fields(table).build();
  }();
  return spec;
}

const RecordSpec& ServiceAreaResponse::spec() {
  // Here id is both required and blank_to_null. The remaining fields match the draft's through
  // service_area_fields.
  static const RecordSpec spec = [] {
    RecordBuilder<ServiceAreaResponse> table("ServiceAreaResponse");
    table.field("id", &ServiceAreaResponse::id, required, blank_to_null);
    return service_area_fields(table).build();
  }();
  return spec;
}

const RecordSpec& AccommodationDraft::spec() {
  using T = AccommodationDraft;
  // text_html is capped at 20000 characters, four times the 5000 allowed for the plain text.
  // content_area is capped at 120 and custom_content_area at 160.
  static const RecordSpec spec =
      RecordBuilder<T>("AccommodationDraft")
          .field("id", &T::id, blank_to_null)
          .field("content_area", &T::content_area, max_length(120))
          .field("custom_content_area", &T::custom_content_area, max_length(160))
          .field("text", &T::text, max_length(5000))
          .field("text_html", &T::text_html, max_length(20000))
          .field("position", &T::position, at_least(0))
          .build();
  return spec;
}

const RecordSpec& BehaviorPlanSectionDraft::spec() {
  using T = BehaviorPlanSectionDraft;
  // The title is capped at 180 characters. The text caps match AccommodationDraft, 5000 for text
  // and 20000 for text_html.
  static const RecordSpec spec = RecordBuilder<T>("BehaviorPlanSectionDraft")
                                     .field("id", &T::id, blank_to_null)
                                     .field("title", &T::title, max_length(180))
                                     .field("text", &T::text, max_length(5000))
                                     .field("text_html", &T::text_html, max_length(20000))
                                     .field("position", &T::position, at_least(0))
                                     .build();
  return spec;
}

const RecordSpec& RelatedServiceProviderDraft::spec() {
  using T = RelatedServiceProviderDraft;
  // No field is required. The contact texts have caps of 200, 200, 80 and 200 characters.
  static const RecordSpec spec = RecordBuilder<T>("RelatedServiceProviderDraft")
                                     .field("id", &T::id, blank_to_null)
                                     .field("name", &T::name, max_length(200))
                                     .field("email", &T::email, max_length(200))
                                     .field("phone", &T::phone, max_length(80))
                                     .field("service_area", &T::service_area, max_length(200))
                                     .field("position", &T::position, at_least(0))
                                     .build();
  return spec;
}

const RecordSpec& StudentSetupDraft::spec() {
  using T = StudentSetupDraft;
  // Nothing is required. The nested student and the lists take their checks from their own tables.
  // behavior_plan is capped at 10000 characters and accommodations_parent_strengths at 5000.
  static const RecordSpec spec =
      RecordBuilder<T>("StudentSetupDraft")
          .field("project_name", &T::project_name, max_length(200))
          .field("school_year", &T::school_year, max_length(20))
          .field("student", &T::student)
          .field("service_areas", &T::service_areas)
          .field("audiences", &T::audiences)
          .field("accommodations", &T::accommodations)
          .field("accommodations_parent_strengths_enabled",
                 &T::accommodations_parent_strengths_enabled)
          .field("accommodations_parent_strengths", &T::accommodations_parent_strengths,
                 max_length(5000))
          .field("behavior_plan", &T::behavior_plan, max_length(10000))
          .field("behavior_plan_sections", &T::behavior_plan_sections)
          .field("related_service_providers", &T::related_service_providers)
          .build();
  return spec;
}

const RecordSpec& GoalDraft::spec() {
  // id is optional and uncapped; every other field comes from goal_fields.
  static const RecordSpec spec = [] {
    RecordBuilder<GoalDraft> table("GoalDraft");
    table.field("id", &GoalDraft::id);
    return goal_fields(table).build();
  }();
  return spec;
}

const RecordSpec& GoalResponse::spec() {
  // The same fields as GoalDraft, with id marked required.
  static const RecordSpec spec = [] {
    RecordBuilder<GoalResponse> table("GoalResponse");
    table.field("id", &GoalResponse::id, required);
    return goal_fields(table).build();
  }();
  return spec;
}

const RecordSpec& GoalsDraft::spec() {
  // A single optional list of goals.
  static const RecordSpec spec =
      RecordBuilder<GoalsDraft>("GoalsDraft").field("goals", &GoalsDraft::goals).build();
  return spec;
}

const RecordSpec& AtAGlanceSectionDraft::spec() {
  using T = AtAGlanceSectionDraft;
  // Unlike most drafts, id and title are required here, with caps of 80 and 120 characters.
  static const RecordSpec spec = RecordBuilder<T>("AtAGlanceSectionDraft")
                                     .field("id", &T::id, required, max_length(80))
                                     .field("title", &T::title, required, max_length(120))
                                     .field("content", &T::content)
                                     .field("enabled", &T::enabled)
                                     .field("position", &T::position, at_least(0))
                                     .build();
  return spec;
}

const RecordSpec& AtAGlanceDraft::spec() {
  // A single optional list of sections.
  static const RecordSpec spec = RecordBuilder<AtAGlanceDraft>("AtAGlanceDraft")
                                     .field("sections", &AtAGlanceDraft::sections)
                                     .build();
  return spec;
}

const RecordSpec& AtAGlanceResponse::spec() {
  // Neither id nor sections is required in the answer.
  static const RecordSpec spec = RecordBuilder<AtAGlanceResponse>("AtAGlanceResponse")
                                     .field("id", &AtAGlanceResponse::id)
                                     .field("sections", &AtAGlanceResponse::sections)
                                     .build();
  return spec;
}

const RecordSpec& DataSheetColumnDraft::spec() {
  using T = DataSheetColumnDraft;
  // id is required. width_percent is limited to 5 through 80, and column_type is checked with
  // one_of against DATA_SHEET_COLUMN_TYPES.
  static const RecordSpec spec =
      RecordBuilder<T>("DataSheetColumnDraft")
          .field("id", &T::id, required, max_length(80))
          .field("title", &T::title, max_length(120))
          .field("column_type", &T::column_type, one_of(DATA_SHEET_COLUMN_TYPES))
          .field("position", &T::position, at_least(0))
          .field("width_percent", &T::width_percent, between(5, 80))
          .build();
  return spec;
}

const RecordSpec& DataSheetDraft::spec() {
  static const RecordSpec spec = [] {
    // id is optional and uncapped; every other field comes from data_sheet_fields.
    RecordBuilder<DataSheetDraft> table("DataSheetDraft");
    table.field("id", &DataSheetDraft::id);
    return data_sheet_fields(table).build();
  }();
  return spec;
}

const RecordSpec& DataSheetResponse::spec() {
  static const RecordSpec spec = [] {
    // The same fields as DataSheetDraft, with id marked required.
    RecordBuilder<DataSheetResponse> table("DataSheetResponse");
    table.field("id", &DataSheetResponse::id, required);
    return data_sheet_fields(table).build();
  }();
  return spec;
}

const RecordSpec& DataSheetsDraft::spec() {
  // A single optional list of sheets.
  static const RecordSpec spec = RecordBuilder<DataSheetsDraft>("DataSheetsDraft")
                                     .field("data_sheets", &DataSheetsDraft::data_sheets)
                                     .build();
  return spec;
}

const RecordSpec& PacketVersionResponse::spec() {
  using T = PacketVersionResponse;
  // All three fields are required, with no length caps.
  static const RecordSpec spec = RecordBuilder<T>("PacketVersionResponse")
                                     .field("id", &T::id, required)
                                     .field("name", &T::name, required)
                                     .field("audience", &T::audience, required)
                                     .build();
  return spec;
}

const RecordSpec& PacketVersionDraft::spec() {
  using T = PacketVersionDraft;
  // The same three fields as the answer, but none is required and each is capped: 80, 200 and 120
  // characters.
  static const RecordSpec spec = RecordBuilder<T>("PacketVersionDraft")
                                     .field("id", &T::id, max_length(80))
                                     .field("name", &T::name, max_length(200))
                                     .field("audience", &T::audience, max_length(120))
                                     .build();
  return spec;
}

const RecordSpec& PacketPageDraft::spec() {
  using T = PacketPageDraft;
  // id, title and page_type are required. body_html is capped at 50000 characters, five times
  // body_text's 10000.
  static const RecordSpec spec = RecordBuilder<T>("PacketPageDraft")
                                     .field("id", &T::id, required, max_length(80))
                                     .field("title", &T::title, required, max_length(160))
                                     .field("page_type", &T::page_type, required, max_length(80))
                                     .field("enabled", &T::enabled)
                                     .field("position", &T::position, at_least(0))
                                     .field("body_text", &T::body_text, max_length(10000))
                                     .field("body_html", &T::body_html, max_length(50000))
                                     .build();
  return spec;
}

const RecordSpec& AssetPlacementDraft::spec() {
  using T = AssetPlacementDraft;
  // Only id is required. notes has no cap, and position must be zero or more.
  static const RecordSpec spec = RecordBuilder<T>("AssetPlacementDraft")
                                     .field("id", &T::id, required, max_length(80))
                                     .field("label", &T::label, max_length(160))
                                     .field("page_id", &T::page_id, max_length(80))
                                     .field("position", &T::position, at_least(0))
                                     .field("notes", &T::notes)
                                     .build();
  return spec;
}

const RecordSpec& PacketVersionConfig::spec() {
  using T = PacketVersionConfig;
  // packet_version_id is required; the page and placement lists may be left out.
  static const RecordSpec spec = RecordBuilder<T>("PacketVersionConfig")
                                     .field("packet_version_id", &T::packet_version_id, required)
                                     .field("pages", &T::pages)
                                     .field("asset_placements", &T::asset_placements)
                                     .build();
  return spec;
}

const RecordSpec& PacketBuilderDraft::spec() {
  // A single optional list of packet versions.
  static const RecordSpec spec = RecordBuilder<PacketBuilderDraft>("PacketBuilderDraft")
                                     .field("packet_versions", &PacketBuilderDraft::packet_versions)
                                     .build();
  return spec;
}

const RecordSpec& ThemeCustomization::spec() {
  using T = ThemeCustomization;
  // Each of the six colours is capped at kBrandColorLength and also checked by css_colour. The
  // service_area_colors map carries css_colour but no length cap.
  static const RecordSpec spec =
      RecordBuilder<T>("ThemeCustomization")
          .field("primary_color", &T::primary_color, max_length(kBrandColorLength), css_colour)
          .field("secondary_color", &T::secondary_color, max_length(kBrandColorLength), css_colour)
          .field("accent_color", &T::accent_color, max_length(kBrandColorLength), css_colour)
          .field("background_color", &T::background_color, max_length(kBrandColorLength),
                 css_colour)
          .field("card_color", &T::card_color, max_length(kBrandColorLength), css_colour)
          .field("text_color", &T::text_color, max_length(kBrandColorLength), css_colour)
          .field("service_area_colors", &T::service_area_colors, css_colour)
          .build();
  return spec;
}

const RecordSpec& BrandKit::spec() {
  // id and name are registered before the shared brand fields. BrandKitLibraryDraft reuses the
  // same helper but registers only name.
  static const RecordSpec spec = [] {
    RecordBuilder<BrandKit> table("BrandKit");
    table.field("id", &BrandKit::id, max_length(80))
        .field("name", &BrandKit::name, max_length(160));
    return brand_kit_fields(table).build();
  }();
  return spec;
}

const RecordSpec& ExportSettings::spec() {
  using T = ExportSettings;
  // No field is required. The caps match the matching request fields elsewhere: 240 for
  // filename_template and 1024 for last_export_location, as for the bulk action's export_location.
  // The two modes are checked with one_of against EXPORT_MODES and THREE_HOLE_PUNCH_MODES.
  static const RecordSpec spec =
      RecordBuilder<T>("ExportSettings")
          .field("filename_template", &T::filename_template, max_length(240))
          .field("last_export_location", &T::last_export_location, max_length(1024))
          .field("export_mode", &T::export_mode, one_of(EXPORT_MODES))
          .field("three_hole_punch", &T::three_hole_punch)
          .field("three_hole_punch_mode", &T::three_hole_punch_mode, one_of(THREE_HOLE_PUNCH_MODES))
          .field("show_page_numbers", &T::show_page_numbers)
          .build();
  return spec;
}

const RecordSpec& ThemeSelection::spec() {
  using T = ThemeSelection;
  // None of the four fields is required; customization and brand_kit take their checks from their
  // own tables.
  static const RecordSpec spec = RecordBuilder<T>("ThemeSelection")
                                     .field("theme_id", &T::theme_id)
                                     .field("packet_template_id", &T::packet_template_id)
                                     .field("customization", &T::customization)
                                     .field("brand_kit", &T::brand_kit)
                                     .build();
  return spec;
}

const RecordSpec& BrandLogoUpload::spec() {
  using T = BrandLogoUpload;
  // All three fields are required. filename and content_type are capped at 255 and 100 characters,
  // while data_base64 has no cap.
  static const RecordSpec spec =
      RecordBuilder<T>("BrandLogoUpload")
          .field("filename", &T::filename, required, max_length(255))
          .field("content_type", &T::content_type, required, max_length(100))
          .field("data_base64", &T::data_base64, required)
          .build();
  return spec;
}

const RecordSpec& ExportSettingsSelection::spec() {
  // A single optional field that nests ExportSettings.
  static const RecordSpec spec =
      RecordBuilder<ExportSettingsSelection>("ExportSettingsSelection")
          .field("export_settings", &ExportSettingsSelection::export_settings)
          .build();
  return spec;
}

const RecordSpec& ObservationChecklistDraft::spec() {
  // A single optional list of items.
  static const RecordSpec spec =
      RecordBuilder<ObservationChecklistDraft>("ObservationChecklistDraft")
          .field("items", &ObservationChecklistDraft::items)
          .build();
  return spec;
}

const RecordSpec& ProjectDetail::spec() {
  using T = ProjectDetail;
  // Of the 29 fields, 21 are required. The optional ones are the three accommodation fields,
  // behavior_plan, behavior_plan_sections, related_service_providers, packet_builder and
  // observation_checklist. No field here carries a length cap, unlike the matching fields of
  // StudentSetupDraft.
  static const RecordSpec spec =
      RecordBuilder<T>("ProjectDetail")
          .field("id", &T::id, required)
          .field("name", &T::name, required)
          .field("school_year", &T::school_year, required)
          .field("default_export_filename", &T::default_export_filename, required)
          .field("student", &T::student, required)
          .field("service_areas", &T::service_areas, required)
          .field("audiences", &T::audiences, required)
          .field("accommodations", &T::accommodations)
          .field("accommodations_parent_strengths_enabled",
                 &T::accommodations_parent_strengths_enabled)
          .field("accommodations_parent_strengths", &T::accommodations_parent_strengths)
          .field("behavior_plan", &T::behavior_plan)
          .field("behavior_plan_sections", &T::behavior_plan_sections)
          .field("related_service_providers", &T::related_service_providers)
          .field("packet_versions", &T::packet_versions, required)
          .field("packet_builder", &T::packet_builder)
          .field("observation_checklist", &T::observation_checklist)
          .field("theme_id", &T::theme_id, required)
          .field("packet_template_id", &T::packet_template_id, required)
          .field("theme_customization", &T::theme_customization, required)
          .field("brand_kit", &T::brand_kit, required)
          .field("export_settings", &T::export_settings, required)
          .field("goals", &T::goals, required)
          .field("at_a_glance", &T::at_a_glance, required)
          .field("data_sheets", &T::data_sheets, required)
          .field("student_setup_validation", &T::student_setup_validation, required)
          .field("goals_validation", &T::goals_validation, required)
          .field("at_a_glance_validation", &T::at_a_glance_validation, required)
          .field("data_sheets_validation", &T::data_sheets_validation, required)
          .field("updated_at", &T::updated_at, required)
          .build();
  return spec;
}

}  // namespace vellora::schemas
