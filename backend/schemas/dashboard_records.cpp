/*
 * Gives each dashboard record a field table. A RecordBuilder chain names each JSON field, ties it
 * to a member and attaches options such as required, max_length or one_of, and build ends the
 * chain. Every spec function keeps its table in a function-local static. C++ initialises that
 * static once, even when first calls run at the same time, and every later call returns the same
 * object. The value lists passed to one_of, PROJECT_STEPS and BULK_ACTIONS, sit in the header.
 */
#include "schemas/dashboard_records.h"

#include "schemas/record_builder.h"

namespace vellora::schemas {

const RecordSpec& ProjectSummary::spec() {
  using T = ProjectSummary;
  // Eight fields are required: the first seven and current_step, which is also checked with one_of
  // against the five names of PROJECT_STEPS. The other four fields carry no option at all.
  static const RecordSpec spec =
      RecordBuilder<T>("ProjectSummary")
          .field("id", &T::id, required)
          .field("name", &T::name, required)
          .field("student_name", &T::student_name, required)
          .field("school_year", &T::school_year, required)
          .field("grade", &T::grade, required)
          .field("updated_at", &T::updated_at, required)
          .field("archived", &T::archived, required)
          .field("case_manager", &T::case_manager)
          .field("service_areas", &T::service_areas)
          .field("theme_id", &T::theme_id)
          .field("missing_data_sheets", &T::missing_data_sheets)
          .field("current_step", &T::current_step, required, one_of(PROJECT_STEPS))
          .build();
  return spec;
}

const RecordSpec& ProjectSearchFilters::spec() {
  using T = ProjectSearchFilters;
  // No filter is marked required. The text filters carry only length limits, from 20 characters
  // for school_year to 200 for search and case_manager, and the two flags carry none.
  static const RecordSpec spec = RecordBuilder<T>("ProjectSearchFilters")
                                     .field("archived", &T::archived)
                                     .field("search", &T::search, max_length(200))
                                     .field("grade", &T::grade, max_length(32))
                                     .field("school_year", &T::school_year, max_length(20))
                                     .field("case_manager", &T::case_manager, max_length(200))
                                     .field("service_area", &T::service_area, max_length(160))
                                     .field("theme_id", &T::theme_id, max_length(80))
                                     .field("missing_data_sheets", &T::missing_data_sheets)
                                     .build();
  return spec;
}

const RecordSpec& DuplicateOptions::spec() {
  using T = DuplicateOptions;
  // All nine switches are optional booleans with no check attached.
  static const RecordSpec spec = RecordBuilder<T>("DuplicateOptions")
                                     .field("student_information", &T::student_information)
                                     .field("service_areas", &T::service_areas)
                                     .field("goals", &T::goals)
                                     .field("at_a_glance", &T::at_a_glance)
                                     .field("observation_notes", &T::observation_notes)
                                     .field("data_sheets", &T::data_sheets)
                                     .field("theme", &T::theme)
                                     .field("template", &T::template_)
                                     .field("packet_layout", &T::packet_layout)
                                     .build();
  return spec;
}

const RecordSpec& BulkProjectAction::spec() {
  using T = BulkProjectAction;
  // action is the only required field and is checked against the ten names of BULK_ACTIONS.
  // project_ids carries min_items(1) but not required. The other fields are each optional with at
  // most a length limit, so this table does not tie any of them to a particular action.
  static const RecordSpec spec =
      RecordBuilder<T>("BulkProjectAction")
          .field("project_ids", &T::project_ids, min_items(1))
          .field("action", &T::action, required, one_of(BULK_ACTIONS))
          .field("theme_id", &T::theme_id)
          .field("packet_template_id", &T::packet_template_id)
          .field("school_year", &T::school_year, max_length(20))
          .field("export_location", &T::export_location, max_length(1024))
          .field("project_name", &T::project_name, max_length(240))
          .field("duplicate_options", &T::duplicate_options)
          .build();
  return spec;
}

const RecordSpec& BulkProjectActionResponse::spec() {
  using T = BulkProjectActionResponse;
  // None of the four result lists is marked required.
  static const RecordSpec spec = RecordBuilder<T>("BulkProjectActionResponse")
                                     .field("projects", &T::projects)
                                     .field("duplicated_projects", &T::duplicated_projects)
                                     .field("exports", &T::exports)
                                     .field("deleted_project_ids", &T::deleted_project_ids)
                                     .build();
  return spec;
}

}  // namespace vellora::schemas
