/*
 * Declares the field tables of two settings records. Each table is built once, on the first call
 * to its spec(), and kept in a function-local static. Each field pairs a JSON name with a member
 * and optional rules: text fields get length caps, counted in code points, and two choice fields
 * get exact, case-sensitive one_of lists. Fields with no option get only the checks their C++ type
 * brings; nested records check themselves through their own specs.
 */
#include "schemas/settings_records.h"

#include "schemas/record_builder.h"

namespace vellora::schemas {

// Every field here is capped only in length and none is marked required, so a missing key keeps
// the value from the member initialiser.
const RecordSpec& CaseManagerProfile::spec() {
  using T = CaseManagerProfile;
  // The static is initialised once, even with concurrent callers. Its build() checks, on that
  // first call, that names are unique and indexes them for lookup.
  static const RecordSpec spec = RecordBuilder<T>("CaseManagerProfile")
                                     .field("first_name", &T::first_name, max_length(100))
                                     .field("last_name", &T::last_name, max_length(100))
                                     .field("phone", &T::phone, max_length(80))
                                     .field("email", &T::email, max_length(200))
                                     .field("school", &T::school, max_length(200))
                                     .field("notes", &T::notes, max_length(1000))
                                     .build();
  // Callers share this one table by reference for the rest of the program.
  return spec;
}

const RecordSpec& AppSettings::spec() {
  using T = AppSettings;
  // one_of keeps a span over the array it is given, not a copy, so TERMINOLOGY_PREFERENCES and
  // SIGNATURE_LINE_LAYOUTS must outlive this table.
  static const RecordSpec spec =
      RecordBuilder<T>("AppSettings")
          .field("terminology_preference", &T::terminology_preference,
                 one_of(TERMINOLOGY_PREFERENCES))
          .field("default_school_year", &T::default_school_year, max_length(20))
          .field("default_theme_id", &T::default_theme_id, max_length(80))
          .field("default_packet_template_id", &T::default_packet_template_id, max_length(80))
          .field("default_export_settings", &T::default_export_settings)
          .field("packet_versions", &T::packet_versions)
          .field("default_packet_pages", &T::default_packet_pages)
          .field("default_packet_pages_by_audience", &T::default_packet_pages_by_audience)
          .field("default_observation_checklist", &T::default_observation_checklist)
          .field("accommodations_teacher_note_enabled", &T::accommodations_teacher_note_enabled)
          .field("accommodations_teacher_note_title", &T::accommodations_teacher_note_title,
                 max_length(160))
          .field("accommodations_teacher_note", &T::accommodations_teacher_note, max_length(2000))
          .field("accommodations_signature_page_enabled", &T::accommodations_signature_page_enabled)
          .field("accommodations_signature_page_title", &T::accommodations_signature_page_title,
                 max_length(160))
          .field("accommodations_signature_page_note", &T::accommodations_signature_page_note,
                 max_length(2000))
          .field("accommodations_signature_line_layout", &T::accommodations_signature_line_layout,
                 one_of(SIGNATURE_LINE_LAYOUTS))
          .field("default_data_sheet_columns", &T::default_data_sheet_columns)
          .field("data_sheet_templates", &T::data_sheet_templates)
          .field("service_area_presets", &T::service_area_presets)
          .field("case_manager_profile", &T::case_manager_profile)
          .build();
  // Returns the same table on every call; field offsets were measured on T's defaults record.
  return spec;
}

}  // namespace vellora::schemas
