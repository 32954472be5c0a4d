/*
 * Builds one ProjectDetail whose size is set by three counts, with lists filled and optional
 * fields set in some entries and left unset in others, so a single round trip covers both the
 * present and the absent form of each field. Sections are filled in a fixed order because later
 * ones point back to earlier ones by id: goals pick a service area id, and data sheets pick a goal
 * id. Packet versions take their audience from the audience list, so that list must be filled
 * first. The function is inline, so this header can be included in several test and benchmark
 * sources.
 */
#pragma once
// A fully filled project (every list holding items, every optional set somewhere) for record
// round trips and the records benchmark.
#include <chrono>
#include <string>

#include "schemas/project_records.h"

namespace vellora::test_samples {

using namespace vellora::schemas;

// Counts may be zero; then goals get no service area id and sheets get no goal ids, while the
// other lists keep their fixed sizes.
inline ProjectDetail make_sample_project(int service_area_count, int goal_count,
                                         int data_sheet_count) {
  using namespace std::chrono;
  ProjectDetail project;
  project.id = "2f0c8f4e-4f7a-4c55-9d8e-2b1f3c4d5e6f";
  project.name = "Amélie Durand - 2026-2027";
  project.school_year = "2026-2027";
  // Non-ASCII letters check that UTF-8 text survives serialization.
  project.default_export_filename = "Amélie Durand - Service Packet.pdf";

  StudentResponse student;
  student.id = "7d7a2c1e-0000-4000-8000-000000000001";
  student.name = "Amélie Durand";
  student.initials = "AD";
  student.grade = "4";
  student.school = "Lakeside Elementary";
  student.case_manager = "Jordan Ellis";
  student.case_manager_first_name = "Jordan";
  student.case_manager_last_name = "Ellis";
  student.case_manager_phone = "555-0134";
  student.case_manager_email = "jordan.ellis@example.org";
  // The newline and embedded quotes exercise JSON string escaping.
  student.case_manager_notes = "Prefers email.\nAvailable \"before\" school.";
  student.iep_end_date = year{2027} / February / 18;
  project.student = student;

  for (int i = 0; i < service_area_count; ++i) {
    ServiceAreaResponse area;
    area.id = "area-" + std::to_string(i);
    area.name = i % 2 == 0 ? "Reading" : "Math";
    area.setting = "Resource room";
    // Areas whose index is divisible by 3 leave minutes unset; for example area 1 gets 30*(1+1)=60
    // and area 2 gets 90.
    if (i % 3 != 0) area.minutes_per_week = 30 * (i % 7 + 1);
    area.notes = "Small group, three times a week.";
    area.position = i;
    project.service_areas.push_back(area);
  }
  project.audiences = {"case_manager", "general_education", "paraeducator"};
  for (int i = 0; i < 3; ++i) {
    AccommodationDraft accommodation;
    // The first accommodation keeps no id, so the unset-id case is covered.
    if (i > 0) accommodation.id = "acc-" + std::to_string(i);
    accommodation.content_area = i == 2 ? "Other" : "Instructional";
    accommodation.custom_content_area = i == 2 ? "Testing" : "";
    accommodation.text = "Extended time (1.5x) on assignments.";
    accommodation.text_html = "<p>Extended time <strong>(1.5x)</strong> on assignments.</p>";
    accommodation.position = i;
    project.accommodations.push_back(accommodation);
  }
  project.accommodations_parent_strengths_enabled = true;
  project.accommodations_parent_strengths = "Curious, kind, loves drawing.";
  project.behavior_plan = "Praise effort.\n\nOffer breaks.";
  for (int i = 0; i < 2; ++i) {
    BehaviorPlanSectionDraft section;
    section.id = "bp-" + std::to_string(i);
    section.title = i == 0 ? "Triggers" : "Supports";
    section.text = "Loud transitions.";
    section.text_html = "<ul><li>Loud transitions.</li></ul>";
    section.position = i;
    project.behavior_plan_sections.push_back(section);
  }
  RelatedServiceProviderDraft provider;
  provider.id = "rsp-1";
  provider.name = "Sam Rivera";
  provider.email = "sam.rivera@example.org";
  provider.phone = "555-0199";
  provider.position = 0;
  project.related_service_providers.push_back(provider);

  // Each version takes audiences[v], which depends on the three audiences set above.
  for (int v = 0; v < 3; ++v) {
    const std::string version_id = "version-" + std::to_string(v);
    project.packet_versions.push_back({version_id, "Version " + std::to_string(v),
                                       project.audiences[static_cast<std::size_t>(v)]});
    PacketVersionConfig config;
    config.packet_version_id = version_id;
    for (int p = 0; p < 8; ++p) {
      PacketPageDraft page;
      page.id = "page-" + std::to_string(p);
      page.title = "Page " + std::to_string(p);
      page.page_type = p == 7 ? "custom" : "standard";
      // Page 3 is disabled, and only page 7 is a custom page with body text and HTML.
      page.enabled = p != 3;
      page.position = p;
      if (p == 7) {
        page.body_text = "Notes for staff.";
        page.body_html = "<p>Notes for <em>staff</em>.</p>";
      }
      config.pages.push_back(page);
    }
    // A single asset placement per config is enough to cover a non-empty list.
    config.asset_placements.push_back({"asset-1", "School logo", "page-0", 0, ""});
    project.packet_builder.push_back(config);
  }
  project.observation_checklist = {"On task", "Follows directions", "Asks for help"};
  project.theme_id = "teacher_friendly";
  project.packet_template_id = "modern_professional";
  project.theme_customization.service_area_colors["Art"] = "#123456";
  project.brand_kit.district_name = "Lakeside District";
  project.brand_kit.watermark_enabled = true;
  project.export_settings.export_mode = "zip_archive";
  project.export_settings.three_hole_punch = true;

  for (int i = 0; i < goal_count; ++i) {
    GoalResponse goal;
    goal.id = "goal-" + std::to_string(i);
    goal.title = "Reading fluency goal " + std::to_string(i);
    goal.statement =
        "By the end of the IEP period, when given a grade-level passage, the student will read "
        "aloud at 90 words per minute with 95% accuracy in 4 of 5 trials.";
    goal.data_sheet_summary = "Words correct per minute, weekly probe.";
    goal.collection_schedule = "Weekly";
    // Goal i links to area i modulo the area count; for example with 4 areas, goal 5 gets area-1.
    goal.service_area_id =
        project.service_areas.empty()
            ? std::optional<std::string>()
            : project.service_areas[static_cast<std::size_t>(i) % project.service_areas.size()].id;
    goal.mastery_criteria = "4 of 5 trials";
    goal.progress_monitoring_method = "Curriculum-based measurement";
    goal.instructional_notes = "Use repeated reading.";
    goal.position = i;
    project.goals.push_back(goal);
  }
  project.at_a_glance.id = "aag-1";
  for (int i = 0; i < 4; ++i) {
    project.at_a_glance.sections.push_back({"section-" + std::to_string(i),
                                            "Section " + std::to_string(i), "Strengths: drawing.",
                                            i != 2, i});
  }
  for (int i = 0; i < data_sheet_count; ++i) {
    DataSheetResponse sheet;
    sheet.id = "sheet-" + std::to_string(i);
    sheet.title = "Fluency probe " + std::to_string(i);
    // Every fifth sheet, at indexes 4, 9 and so on, has a null sheet type.
    sheet.sheet_type = i % 5 == 4 ? std::optional<std::string>() : "trial_count";
    if (!project.goals.empty()) {
      // Sheet i links to goal i modulo the goal count.
      sheet.goal_ids = {project.goals[static_cast<std::size_t>(i) % project.goals.size()].id};
    }
    sheet.collection_schedule = "Weekly";
    sheet.blank_instance_count = 2;
    for (int c = 0; c < 3; ++c) {
      DataSheetColumnDraft column;
      column.id = "column-" + std::to_string(c);
      column.title = c == 0 ? "Date" : c == 1 ? "Result" : "Notes";
      column.column_type = c == 0 ? "date" : c == 1 ? "number" : "notes";
      column.position = c;
      // The Notes column keeps no width, covering the null width_percent form.
      if (c != 2) column.width_percent = 20;
      sheet.columns.push_back(column);
    }
    sheet.notes = "Record the median of three readings.";
    // Only with ten or more sheets does an observation form appear, at index 9.
    sheet.is_observation_form = i % 10 == 9;
    sheet.position = i;
    project.data_sheets.push_back(sheet);
  }
  project.student_setup_validation.is_complete = true;
  // One validation issue makes the issues list non-empty.
  project.goals_validation.issues.push_back({"goals.0.title", "Enter a goal title."});
  project.at_a_glance_validation.is_complete = true;
  project.data_sheets_validation.is_complete = true;
  // The 250 microsecond tail checks sub-second precision in updated_at.
  project.updated_at = DateTime{sys_days{year{2026} / September / 1}} + hours{13} + minutes{5} +
                       seconds{7} + microseconds{250};
  return project;
}

}  // namespace vellora::test_samples
