// The read model over projects built in memory: settings views with their fallbacks, page
// plans, the student setup view, the four validators and the summary.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "common/app_paths.h"
#include "database/engine.h"
#include "database_test_support.h"
#include "models/project_summary_rows.h"
#include "models/row_store.h"
#include "service_rules/catalogue.h"
#include "service_rules/project_validation.h"
#include "services/app_settings.h"
#include "services/brand_kits.h"
#include "services/library_files.h"
#include "services/packet_plans.h"
#include "services/project_answers.h"
#include "services/project_list_entries.h"
#include "services/project_settings_views.h"
#include "support/temp_dir.h"

namespace vellora::services {
namespace {

using nlohmann::json;
using namespace schemas;
using namespace std::chrono_literals;

// A fixed time, 2024-03-04 at 05:00 on the system clock's day count, used as the project's
// updated_at and as each version's default created_at; passing kCreated + 1s makes a version one
// second newer.
const models::Timestamp kCreated = std::chrono::sys_days{std::chrono::year{2024} / 3 / 4} + 5h;

// Holds one project twice over: in memory, for the read functions called directly, and in a
// migrated database, where list_summary stores it and reads it back. Members are built in
// declaration order, so root exists before files, and the folder is migrated before engine and
// session open it.
class ProjectReadModelTest : public ::testing::Test {
 protected:
  ProjectReadModelTest() {
    // These directories sit under the same temp root; settings and templates match the two folders
    // files was given below.
    paths.app_data_dir = root.path() / "app-data";
    paths.settings_dir = paths.app_data_dir / "settings";
    paths.templates_dir = paths.app_data_dir / "templates";
    paths.brand_kits_dir = paths.app_data_dir / "brand-kits";
    // Every version and every row stored by list_summary uses the id "p1".
    project.project = {.id = "p1", .name = "Project", .updated_at = kCreated};
  }

  // Replaces the whole stored settings text; the readers parse it again on each call, so a later
  // set_settings drops keys set earlier.
  void set_settings(const json& settings) { project.project.settings_json = settings.dump(); }
  models::PacketVersion& add_version(std::string id, const std::string& audience,
                                     const json& settings, models::Timestamp created = kCreated) {
    // The version's name is its audience, so the detail's audiences list can be checked against
    // the audience strings passed here.
    return project.packet_versions.emplace_back(
        models::PacketVersion{.id = std::move(id),
                              .project_id = "p1",
                              .name = audience,
                              .audience = audience,
                              .settings_json = settings.dump(),
                              .created_at = created});
  }
  // A project whose four steps are complete.
  void make_complete() {
    // Name, grade and IEP end date are the three student fields whose absence the first test lists
    // as setup issues.
    project.student = models::Student{.id = "s1",
                                      .first_name = "Ada",
                                      .last_name = "Lovelace",
                                      .grade = "5",
                                      .iep_end_date = std::chrono::year{2025} / 6 / 1};
    // One area with a non-blank name satisfies the setup step's "Add at least one named service
    // area".
    project.service_areas = {{.id = "a1", .name = "Math"}};
    // The goal is tied to area a1; the goal validator asks for a service_area_id on each goal.
    project.goals = {{.id = "g1",
                      .service_area_id = "a1",
                      .title = "T",
                      .statement = "S",
                      .data_sheet_summary = "D",
                      .progress_monitoring_method = "Weekly"}};
    // One section with a title and content, stored as JSON text as the database keeps it.
    project.at_a_glance =
        models::AtAGlance{.id = "x1", .sections_json = R"([{"id":"s","title":"S","content":"C"}])"};
    project.data_sheets = {{.id = "d1", .title = "Sheet", .sheet_type = "trial_count"}};
    // Links goal g1 to sheet d1; list_summary turns these pairs into the sheet's goal links, and a
    // sheet with none counts as incomplete.
    project.goal_data_sheets = {{"g1", "d1"}};
  }

  // Reads the in-memory project directly, with no database involved.
  ProjectDetail detail() const { return _detail(context, project); }

  // The project's summary as the list reads it: stored afresh, with its JSON texts as they are,
  // and read back.
  ProjectSummary list_summary() {
    auto& connection = session.connection();
    // Each call first removes the project row, so calling list_summary again after changing the
    // in-memory project stores its current state.
    models::remove<models::Project>(connection, project.project.id);
    models::Project row = project.project;
    // The insert gets "{}", and the real text is written by store_text after it, so malformed or
    // odd settings (as in the theme cases) still reach the row.
    row.settings_json = "{}";
    models::insert(connection, row, models::Stamp::as_set);
    store_text("projects", "settings_json", row.id, project.project.settings_json);
    // The student is optional; with none, no student row is stored and the summary reports the
    // setup step.
    if (project.student) {
      models::Student student = *project.student;
      student.project_id = row.id;
      models::insert(connection, student);
    }
    // Taken by value so project_id can be set without changing the in-memory project.
    for (models::ServiceArea area : project.service_areas) {
      area.project_id = row.id;
      models::insert(connection, area);
    }
    for (models::Goal goal : project.goals) {
      goal.project_id = row.id;
      models::insert(connection, goal);
    }
    if (project.at_a_glance) {
      // Inserted with default sections; the stored sections text is written afterwards by
      // store_text, as with the settings.
      models::AtAGlance glance{.id = project.at_a_glance->id, .project_id = row.id};
      models::insert(connection, glance);
      store_text("at_a_glance", "sections_json", glance.id, project.at_a_glance->sections_json);
    }
    for (const models::DataSheet& sheet : project.data_sheets) {
      models::DataSheet stored = sheet;
      stored.project_id = row.id;
      // Same pattern for the sheet configuration: a plain "{}" at insert, then the stored text
      // written over it.
      stored.configuration_json = "{}";
      models::insert(connection, stored);
      store_text("data_sheets", "configuration_json", sheet.id, sheet.configuration_json);
      // Writes this sheet's goal links from goal_data_sheets, so clearing those pairs leaves the
      // stored sheet with no goals.
      models::replace_goal_links(connection, sheet.id, project.goal_ids_of(sheet.id));
    }
    // The summary is built from rows read back from the database, not from the in-memory project,
    // so the test follows the path the list itself reads.
    const auto rows = models::load_project_summary_rows(connection, row.id);
    EXPECT_TRUE(rows);
    return _summary(context, *rows);
  }
  // Written past the insert's check, as a hand edit may leave it.
  void store_text(const std::string& table, const std::string& column, const std::string& id,
                  const std::string& text) {
    // Table and column names are spliced into the SQL, and callers here pass only fixed literals;
    // the id and text are bound as parameters.
    SQLite::Statement update(session.connection(),
                             "UPDATE " + table + " SET " + column + " = ? WHERE id = ?");
    update.bind(1, text);
    update.bind(2, id);
    update.exec();
  }

  testing::TempDir root;
  AppPaths paths;
  // Given the same settings and templates folders that the constructor writes into paths.
  LibraryFiles files{root.path() / "app-data" / "settings", root.path() / "app-data" / "templates"};
  ProjectReadContext context{files, paths};
  models::LoadedProject project;
  // Derives from the test folder so migrate() runs during member construction, before engine opens
  // the file on the next member.
  struct MigratedFolder : database::testing::DatabaseFolder {
    MigratedFolder() { migrate(); }
  } database_folder;
  // Built without a list-entry hook, unlike the engine in the last test.
  database::Engine engine{database_folder.database_path};
  database::Session session = engine.session();
};

// Builds a column draft with only an id and a title; every other field keeps its default.
DataSheetColumnDraft column(std::string id, std::string title) {
  DataSheetColumnDraft draft;
  draft.id = std::move(id);
  draft.title = std::move(title);
  return draft;
}

// Keeps only each issue's field, in order, so tests can compare which fields were flagged and in
// what order without the messages.
std::vector<std::string> fields_of(const StepValidation& validation) {
  std::vector<std::string> fields;
  for (const auto& issue : validation.issues) fields.push_back(issue.field);
  return fields;
}

TEST_F(ProjectReadModelTest, ProjectWithoutStudentAnswersNullStudentAndTheSetupIssues) {
  // A bare project: only id, name and updated_at are set.
  const ProjectDetail answer = detail();
  EXPECT_FALSE(answer.student.has_value());
  // Issues come in the order name, grade, IEP end date, service areas.
  EXPECT_EQ(answer.student_setup_validation.issues,
            (std::vector<ValidationIssue>{
                {"student.name", "Enter the student's name in Student Information."},
                {"student.grade", "Select or enter the student's grade."},
                {"student.iep_end_date", "Enter the IEP end date."},
                {"service_areas", "Add at least one named service area."}}));
  EXPECT_FALSE(answer.student_setup_validation.is_complete);
  EXPECT_EQ(list_summary().current_step, "student_setup");
  // A null student must still convert to JSON text.
  EXPECT_NO_THROW(to_json_text(answer));
}

// Removing both goals and the at-a-glance shows which step is checked first: the summary names
// goals.
TEST_F(ProjectReadModelTest, CurrentStepIsTheFirstIncompleteStepGoalsBeforeAtAGlance) {
  make_complete();
  EXPECT_EQ(list_summary().current_step, "complete");
  // The complete project's one sheet is linked to g1, so no data sheet counts as missing.
  EXPECT_FALSE(list_summary().missing_data_sheets);

  // Copies kept so the removed parts can be put back step by step.
  auto goals = project.goals;
  auto at_a_glance = project.at_a_glance;
  project.goals.clear();
  project.goal_data_sheets.clear();
  project.at_a_glance.reset();
  ProjectSummary summary = list_summary();
  EXPECT_EQ(summary.current_step, "goals");
  // The sheet lost its goal: the data-sheet step is incomplete for a reason other than no sheets.
  EXPECT_TRUE(summary.missing_data_sheets);

  project.goals = goals;
  // Restoring goals alone is not enough; the link pair has to be put back for the sheet to count
  // again.
  project.goal_data_sheets = {{"g1", "d1"}};
  EXPECT_EQ(list_summary().current_step, "at_a_glance");
  project.at_a_glance = at_a_glance;
  // With goals and at-a-glance restored, removing the sheets makes data_sheets the first
  // incomplete step.
  project.data_sheets.clear();
  EXPECT_EQ(list_summary().current_step, "data_sheets");
  EXPECT_NO_THROW(to_json_text(list_summary()));
}

TEST_F(ProjectReadModelTest, SummaryFieldsUseTheDisplayNames) {
  make_complete();
  // The plain case_manager text is shown until a case manager last name is set, as the last check
  // shows.
  project.student->case_manager = "Stored Text";
  project.service_areas.push_back({.id = "a2", .name = "Reading", .position = 1});
  ProjectSummary summary = list_summary();
  EXPECT_EQ(summary.student_name, "Ada Lovelace");
  EXPECT_EQ(summary.case_manager, "Stored Text");
  EXPECT_EQ(summary.grade, "5");
  // Area names come in position order: Math at the default position, then Reading at 1.
  EXPECT_EQ(summary.service_areas, (std::vector<std::string>{"Math", "Reading"}));
  // No theme is stored, so the summary reports teacher_friendly.
  EXPECT_EQ(summary.theme_id, "teacher_friendly");
  EXPECT_FALSE(summary.archived);
  project.student->case_manager_last_name = "Hopper";
  EXPECT_EQ(list_summary().case_manager, "Hopper");
}

TEST_F(ProjectReadModelTest, LongStoredValuesAreStillAnswered) {
  make_complete();
  const std::string long_name(250, 'n');
  project.project.name = long_name;
  // Values longer than the editing fields take; reading passes them back whole rather than cutting
  // or refusing them.
  project.project.school_year = std::string(40, '9');
  project.student->case_manager_first_name = std::string(100, 'f');
  project.student->case_manager_last_name = std::string(100, 'l');
  project.student->first_name = std::string(150, 'a');
  project.student->last_name = std::string(150, 'b');
  json sections = json::array();
  for (int i = 0; i < 3; ++i)
    sections.push_back({{"title", "T"}, {"text", std::string(4900, 'x')}, {"position", i}});
  set_settings({{"behavior_plan_sections", sections}});

  const ProjectDetail answer = detail();
  EXPECT_EQ(answer.name, long_name);
  // The two 100-character parts give 200 here but 201 in the summary below, where one character
  // separates them.
  EXPECT_EQ(answer.student->case_manager.size(), 200u);
  EXPECT_EQ(answer.student->name.size(), 200u);
  // Three sections of 4900 characters each, joined with their titles, exceed 10000.
  EXPECT_GT(answer.behavior_plan.size(), 10000u);
  EXPECT_NO_THROW(to_json_text(answer));
  EXPECT_NO_THROW(to_json_text(list_summary()));
  EXPECT_EQ(list_summary().case_manager.size(), 201u);
}

TEST_F(ProjectReadModelTest, ChecklistOfBlankItemsReadsAsTheApplicationDefault) {
  const auto defaults = get_app_settings(files).default_observation_checklist;
  // A checklist whose items are all blank reads as the application's default checklist.
  set_settings({{"observation_checklist", {" ", ""}}});
  EXPECT_EQ(_observation_checklist(context, project), defaults);
  set_settings({{"observation_checklist", {" One ", "", 2}}});
  // Items are trimmed, blank ones dropped, and the number 2 read as the text "2".
  EXPECT_EQ(_observation_checklist(context, project), (std::vector<std::string>{"One", "2"}));
}

TEST_F(ProjectReadModelTest, DataSheetWithoutColumnsReadsWithTheDefaultColumns) {
  make_complete();
  // An empty column list and a count of zero, as a hand edit might store.
  project.data_sheets[0].configuration_json = R"({"blank_instance_count":0,"columns":[]})";
  const ProjectDetail answer = detail();
  ASSERT_EQ(answer.data_sheets.size(), 1u);
  EXPECT_EQ(answer.data_sheets[0].columns, get_app_settings(files).default_data_sheet_columns);
  // A stored count of 0 reads as 1.
  EXPECT_EQ(answer.data_sheets[0].blank_instance_count, 1);
  EXPECT_EQ(answer.data_sheets[0].goal_ids, (std::vector<std::string>{"g1"}));
  // With the defaults filled in, the sheet passes its step's checks.
  EXPECT_TRUE(answer.data_sheets_validation.is_complete);
}

TEST_F(ProjectReadModelTest, DataSheetsAreOrderedByTheirStoredPosition) {
  // "null" configuration has no stored position, yet this sheet comes before the one at position
  // 2.
  project.data_sheets = {
      {.id = "late", .sheet_type = "notes", .configuration_json = R"({"position":2})"},
      {.id = "early", .sheet_type = "notes", .configuration_json = "null"}};
  const auto sheets = _data_sheet_responses(context, project);
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_EQ(sheets[0].id, "early");
  EXPECT_EQ(sheets[1].id, "late");
}

TEST_F(ProjectReadModelTest, BasePacketReadsWithEveryDefaultPageAndIsListedInAudiences) {
  // A base packet reads with all the application's default pages, each enabled, whatever other
  // keys its settings hold.
  add_version("base", "base_packet", {{"deterministic", true}});
  const ProjectDetail answer = detail();
  EXPECT_EQ(answer.audiences, (std::vector<std::string>{"base_packet"}));
  ASSERT_EQ(answer.packet_builder.size(), 1u);
  EXPECT_EQ(answer.packet_builder[0].pages, get_app_settings(files).default_packet_pages);
  for (const auto& page : answer.packet_builder[0].pages) EXPECT_TRUE(page.enabled) << page.id;
}

TEST_F(ProjectReadModelTest, CustomPageShowsDisabledInOtherVersionsButNotInTheirOwnPlan) {
  json custom = {{"id", "extra"},
                 {"title", "Extra"},
                 {"page_type", "custom_text"},
                 {"position", 99},
                 {"body_text", "Hello"}};
  // v1 stores its own custom page at position 99; v2, one second newer, stores no pages.
  add_version("v1", "case_manager", {{"pages", {custom}}});
  add_version("v2", "substitute", {{"deterministic", true}}, kCreated + 1s);
  const ProjectDetail answer = detail();
  ASSERT_EQ(answer.packet_builder.size(), 2u);
  // The builder's second plan, v2's, shows v1's custom page last, disabled, with its body kept and
  // its position renumbered to its index.
  const auto& other = answer.packet_builder[1].pages;
  ASSERT_FALSE(other.empty());
  EXPECT_EQ(other.back().id, "extra");
  EXPECT_FALSE(other.back().enabled);
  EXPECT_EQ(other.back().body_text, "Hello");
  EXPECT_EQ(other.back().position, static_cast<std::int64_t>(other.size() - 1));
  // In its own version the custom page stays enabled.
  EXPECT_TRUE(answer.packet_builder[0].pages.back().enabled);

  // Reading v2's plan by itself does not add the custom page; only the detail's builder carries it
  // across versions.
  const auto own_plan = _packet_config(context, project.packet_versions[1]);
  for (const auto& page : own_plan.pages) EXPECT_NE(page.id, "extra");
}

TEST_F(ProjectReadModelTest, PagesStoredWithEveryPositionZeroKeepTheirStoredOrder) {
  json pages = json::array();
  const auto standard = get_app_settings(files).default_packet_pages;
  // Default pages stored in reverse, all at position 0: ties keep the stored order and are
  // renumbered 0, 1, 2 and so on.
  for (auto it = standard.rbegin(); it != standard.rend(); ++it) {
    json page = to_json(*it);
    page["position"] = 0;
    pages.push_back(page);
  }
  // An entry with no id or type still becomes a page; its number title is read as text.
  pages.push_back({{"title", 5}, {"enabled", false}});  // no id, no type
  // A non-object entry is dropped, so the plan holds the default pages plus one.
  pages.push_back("not a page");
  add_version("v1", "case_manager",
              {{"pages", pages}, {"asset_placements", {{{"label", "L"}}, 7}}});
  const PacketVersionConfig plan = _packet_config(context, project.packet_versions[0]);
  ASSERT_EQ(plan.pages.size(), standard.size() + 1);
  for (std::size_t i = 0; i < standard.size(); ++i) {
    EXPECT_EQ(plan.pages[i].id, standard[standard.size() - 1 - i].id);
    EXPECT_EQ(plan.pages[i].position, static_cast<std::int64_t>(i));
  }
  const auto& odd = plan.pages.back();
  // The id-less page takes "page-" with its index in the stored list, which equals the default
  // page count.
  EXPECT_EQ(odd.id, "page-" + std::to_string(standard.size()));
  EXPECT_EQ(odd.title, "5");
  EXPECT_EQ(odd.page_type, "custom");
  EXPECT_FALSE(odd.enabled);
  ASSERT_EQ(plan.asset_placements.size(), 1u);
  // The placement object with only a label gets the id "asset-0"; the bare 7 is dropped.
  EXPECT_EQ(plan.asset_placements[0].id, "asset-0");
  EXPECT_EQ(plan.packet_version_id, "v1");
}

TEST_F(ProjectReadModelTest, NewVersionSettingsCarryTheProjectsCustomPagesDisabled) {
  add_version("v1", "case_manager",
              {{"pages", {{{"id", "c"}, {"title", "C"}, {"page_type", "custom_text"}}}}});
  // A fresh version's settings start with no asset placements.
  const json fresh = _new_packet_version_settings(context);
  EXPECT_EQ(fresh["asset_placements"], json::array());
  const json with_custom = _packet_settings_with_project_custom_pages(context, project);
  // The project's custom page from v1 is appended after the fresh pages, disabled, at a position
  // equal to the fresh page count.
  ASSERT_EQ(with_custom["pages"].size(), fresh["pages"].size() + 1);
  EXPECT_EQ(with_custom["pages"].back()["id"], "c");
  EXPECT_EQ(with_custom["pages"].back()["enabled"], false);
  EXPECT_EQ(with_custom["pages"].back()["position"], fresh["pages"].size());
}

TEST_F(ProjectReadModelTest, ExportSettingsTakeTheApplicationFileNameAndPageNumbers) {
  const ExportSettings defaults = get_app_settings(files).default_export_settings;
  // With no stored export settings, the application defaults are returned unchanged.
  EXPECT_EQ(_export_settings(context, project), defaults);
  set_settings({{"export_settings",
                 {{"export_mode", "combined_staff_packet"},
                  {"filename_template", "{project}-mine"},
                  {"show_page_numbers", !defaults.show_page_numbers},
                  {"last_export_location", "C:/Exports"},
                  {"three_hole_punch", true}}}});
  const ExportSettings read = _export_settings(context, project);
  // The stored mode "combined_staff_packet" reads as "zip_archive".
  EXPECT_EQ(read.export_mode, "zip_archive");
  // The file name template and page-number choice stay at the application values even when the
  // project stores others.
  EXPECT_EQ(read.filename_template, defaults.filename_template);
  EXPECT_EQ(read.show_page_numbers, defaults.show_page_numbers);
  // The last export location is read from the project.
  EXPECT_EQ(read.last_export_location, "C:/Exports");

  const ProjectDetail answer = detail();
  ExportRequest request;
  // A request left at its defaults takes the project's stored three-hole punch, which is true.
  EXPECT_TRUE(_three_hole_punch_for_request(answer, request));
  request.three_hole_punch = false;
  request.three_hole_punch_mode = "two_sided";
  // A request that sets the punch or its mode overrides the stored values.
  EXPECT_FALSE(_three_hole_punch_for_request(answer, request));
  EXPECT_EQ(_three_hole_punch_mode_for_request(answer, request), "two_sided");
}

TEST_F(ProjectReadModelTest, StoredBrandKitNamingALibraryKitReadsTheLibrarysCurrentKit) {
  BrandKits kits(files, paths);
  BrandKitLibraryDraft draft;
  draft.name = "District";
  draft.district_name = "First";
  const auto kit = kits.create_brand_kit(draft);
  // A copy of the library kit, as a project stored it before the library kit was edited.
  BrandKit stale = kit;
  stale.district_name = "Old copy";
  set_settings({{"brand_kit", to_json(stale)}});
  draft.district_name = "Edited";
  kits.update_brand_kit(kit.id, draft);
  // Because the stored copy's id names a kit in the library, the library's edited kit is read
  // instead.
  EXPECT_EQ(_brand_kit(context, project).district_name, "Edited");

  stale.id = "gone";
  // Once the stored id names no library kit, the stored copy is read as it is.
  set_settings({{"brand_kit", to_json(stale)}});
  EXPECT_EQ(_brand_kit(context, project).district_name, "Old copy");
}

TEST_F(ProjectReadModelTest, MissingBrandKitTakesTheSchoolAndTemplate) {
  make_complete();
  project.student->school = "North";
  // No brand kit is stored; the template id is known, the theme id is not.
  set_settings({{"packet_template_id", "field_notes"}, {"theme_id", "no_such_palette"}});
  const BrandKit kit = _brand_kit(context, project);
  // The kit is built on the spot as "personal", filled from the student's school and the project's
  // template.
  EXPECT_EQ(kit.id, "personal");
  EXPECT_EQ(kit.school_name, "North");
  EXPECT_EQ(kit.preferred_cover_style, "field_notes");
  // An unknown theme falls back to teacher_friendly.
  EXPECT_EQ(_theme_id(context, project), "teacher_friendly");
  set_settings({{"packet_template_id", "no_such_template"}});
  // An unknown template falls back to modern_professional.
  EXPECT_EQ(_packet_template_id(context, project), "modern_professional");
}

// The summary finds the theme id without building the settings document; it must read what the
// full reading reads, whatever the stored text holds.
TEST_F(ProjectReadModelTest, SummaryReadsTheStoredThemeIdAsTheDetailDoes) {
  make_complete();
  // Each case pairs a stored settings text with the theme id both readers must return.
  const struct {
    std::string_view settings;
    std::string_view theme_id;
  } cases[] = {
      {R"({"theme_id": " minimal "})", "minimal"},
      {R"({"theme_id": "field_notes", "other": [1, {"theme_id": "x"}], "theme_id": "minimal"})",
       "minimal"},
      {R"({"nested": {"theme_id": "minimal"}})", "teacher_friendly"},
      {R"([{"theme_id": "minimal"}])", "teacher_friendly"},
      {R"("minimal")", "teacher_friendly"},
      {R"({"theme_id": "minimal")", "teacher_friendly"},
      {R"({"theme_id": "minimal"} {})", "teacher_friendly"},
      {R"({"theme_id": null})", "teacher_friendly"},
      {R"({"theme_id": ""})", "teacher_friendly"},
      {R"({"theme_id": 12})", "teacher_friendly"},
      {R"({"theme_id": {"id": "minimal"}})", "teacher_friendly"},
      {R"({"theme_id": true})", "teacher_friendly"},
      {"", "teacher_friendly"},
      {"null", "teacher_friendly"},
  };
  for (const auto& item : cases) {
    project.project.settings_json = std::string(item.settings);
    EXPECT_EQ(list_summary().theme_id, item.theme_id) << item.settings;
    // The full settings reading is checked against the same expectation as the summary.
    EXPECT_EQ(_theme_id(context, project), item.theme_id) << item.settings;
    // Asked again with the text unchanged, as the next list would.
    EXPECT_EQ(list_summary().theme_id, item.theme_id) << item.settings;
  }
}

TEST_F(ProjectReadModelTest, BehaviorPlanSectionsJoinWithTitlesAndBlankLines) {
  // The plain string entry is not a section and is dropped, so three sections remain.
  const json sections = {{{"title", "Triggers"}, {"text", "Noise"}, {"position", 0}},
                         {{"title", " "}, {"text", "Loud rooms"}, {"position", 1}},
                         {{"title", "Empty"}, {"text", "  "}, {"position", 2}},
                         "skipped"};
  // When sections are stored, the older behavior_plan text is ignored.
  set_settings({{"behavior_plan_sections", sections}, {"behavior_plan", "ignored"}});
  const auto setup = _student_setup_from_model(project);
  // Each section becomes its title and text on two lines, sections are separated by a blank line,
  // a blank title becomes "Behavior Plan", and the blank-text section is left out of the joined
  // text.
  EXPECT_EQ(setup.behavior_plan, "Triggers\nNoise\n\nBehavior Plan\nLoud rooms");
  EXPECT_EQ(setup.behavior_plan_sections.size(), 3u);
}

TEST_F(ProjectReadModelTest, OlderTextValuesBecomeOneEntry) {
  // Older settings stored these as plain strings rather than lists.
  set_settings({{"accommodations", "  Extra time  "}, {"behavior_plan", " Hits "}});
  auto setup = _student_setup_from_model(project);
  ASSERT_EQ(setup.accommodations.size(), 1u);
  // The accommodations string becomes one trimmed entry under Other with the custom area General.
  EXPECT_EQ(setup.accommodations[0].content_area, "Other");
  EXPECT_EQ(setup.accommodations[0].custom_content_area, "General");
  EXPECT_EQ(setup.accommodations[0].text, "Extra time");
  ASSERT_EQ(setup.behavior_plan_sections.size(), 1u);
  // The old behavior_plan string becomes one section with this title, and the joined plan is built
  // from it.
  EXPECT_EQ(setup.behavior_plan_sections[0].title, "Defined Problem Behavior");
  EXPECT_EQ(setup.behavior_plan, "Defined Problem Behavior\nHits");

  // An empty section list is still a stored list: no sections are made, and the stored plan text
  // is kept as it is.
  set_settings({{"behavior_plan_sections", json::array()}, {"behavior_plan", "Kept"}});
  setup = _student_setup_from_model(project);
  EXPECT_TRUE(setup.behavior_plan_sections.empty());
  EXPECT_EQ(setup.behavior_plan, "Kept");
}

TEST_F(ProjectReadModelTest, SettingsWithSetsKeysOnACopy) {
  set_settings({{"theme_id", "minimal"}, {"other", 1}});
  // Returns a changed copy of the settings; the project's stored text still reads minimal
  // afterwards.
  const json changed = _settings_with(project, {{"theme_id", "field_notes"}});
  EXPECT_EQ(changed, (json{{"theme_id", "field_notes"}, {"other", 1}}));
  EXPECT_EQ(_theme_id(context, project), "minimal");
}

TEST(StepValidators, GoalIssuesInFieldOrder) {
  GoalResponse blank;
  blank.title = " ";
  GoalResponse complete;
  complete.title = "T";
  complete.statement = "S";
  complete.data_sheet_summary = "D";
  complete.collection_schedule = "C";
  complete.service_area_id = "a";
  // An empty goal list gives a single list-level issue.
  EXPECT_EQ(validate_goals({}).issues,
            (std::vector<ValidationIssue>{{"goals", "Add at least one annual goal."}}));
  // The complete goal at index 0 adds nothing; the blank goal at index 1 is flagged field by
  // field, its index in each field path.
  const StepValidation result = validate_goals({complete, blank});
  EXPECT_EQ(result.issues,
            (std::vector<ValidationIssue>{
                {"goals.1.title", "Enter a goal title."},
                {"goals.1.statement", "Enter the complete goal statement."},
                {"goals.1.data_sheet_summary", "Enter a concise summary for future data sheets."},
                {"goals.1.collection_schedule", "Enter a collection schedule."},
                {"goals.1.service_area_id", "Assign the goal to a service area."}}));
  EXPECT_TRUE(validate_goals({complete}).is_complete);
}

TEST(StepValidators, DataSheetChecks) {
  DataSheetResponse good;
  good.sheet_type = "trial_count";
  good.goal_ids = {"g"};
  good.columns = {column("c", "Date")};
  // Each case changes a copy of the complete sheet and lists the fields it expects flagged, in
  // order.
  struct Case {
    const char* name;
    void (*change)(DataSheetResponse&);
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {"complete", [](DataSheetResponse&) {}, {}},
      {"no type", [](DataSheetResponse& s) { s.sheet_type = " "; }, {"data_sheets.0.sheet_type"}},
      {"observation form without title",
       [](DataSheetResponse& s) {
         // An observation form needs no goals but does need a title, which the good sheet leaves
         // blank.
         s.is_observation_form = true;
         s.goal_ids.clear();
       },
       {"data_sheets.0.title"}},
      {"no goals", [](DataSheetResponse& s) { s.goal_ids.clear(); }, {"data_sheets.0.goal_ids"}},
      {"no instances",
       [](DataSheetResponse& s) { s.blank_instance_count = 0; },
       {"data_sheets.0.blank_instance_count"}},
      {"no columns", [](DataSheetResponse& s) { s.columns.clear(); }, {"data_sheets.0.columns"}},
      {"blank column titles",
       [](DataSheetResponse& s) {
         // A title of a single space counts as blank, like an empty one, so columns 0 and 2 are
         // flagged.
         s.columns = {column("a", ""), column("b", "B"), column("c", " ")};
       },
       {"data_sheets.0.columns.0.title", "data_sheets.0.columns.2.title"}},
  };
  for (const auto& test : cases) {
    DataSheetResponse sheet = good;
    test.change(sheet);
    const StepValidation result = validate_data_sheets({sheet});
    EXPECT_EQ(fields_of(result), test.fields) << test.name;
    EXPECT_EQ(result.is_complete, test.fields.empty()) << test.name;
  }
  EXPECT_EQ(validate_data_sheets({}).issues,
            (std::vector<ValidationIssue>{
                {"data_sheets", "Add at least one data sheet for progress monitoring."}}));
  // A default sheet with zero instances fails type, goals, instances and columns, but not title,
  // since it is not an observation form.
  DataSheetResponse all_wrong;
  all_wrong.blank_instance_count = 0;
  const auto messages = validate_data_sheets({good, all_wrong}).issues;
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(messages[0],
            (ValidationIssue{"data_sheets.1.sheet_type", "Choose a data collection type."}));
  EXPECT_EQ(messages[1], (ValidationIssue{"data_sheets.1.goal_ids", "Attach at least one goal."}));
  EXPECT_EQ(messages[2].message, "Enter at least one blank table instance for the packet.");
  EXPECT_EQ(messages[3].message, "Add at least one table column.");
}

TEST(StepValidators, AtAGlanceNeedsAnEnabledSectionWithContent) {
  // The one issue the at-a-glance step reports.
  const ValidationIssue issue{"at_a_glance",
                              "Add at least one instructional summary before continuing."};
  AtAGlanceResponse glance;
  EXPECT_EQ(validate_at_a_glance(glance).issues, std::vector<ValidationIssue>{issue});
  // Content in a disabled section does not count, nor does an enabled section with blank content.
  glance.sections = {{.id = "a", .title = "A", .content = "Text", .enabled = false},
                     {.id = "b", .title = "B", .content = "  ", .enabled = true}};
  EXPECT_FALSE(validate_at_a_glance(glance).is_complete);
  glance.sections[1].content = "Now";
  EXPECT_TRUE(validate_at_a_glance(glance).is_complete);
}

TEST(StepValidators, StudentSetupNeedsANamedServiceArea) {
  StudentSetupDraft draft;
  draft.student.name = "A";
  draft.student.grade = "5";
  draft.student.iep_end_date = std::chrono::year{2025} / 1 / 1;
  draft.service_areas.resize(1);
  // A blank area name is reported under service_areas alone; the other student fields are filled.
  draft.service_areas[0].name = "  ";
  EXPECT_EQ(fields_of(validate_student_setup(draft)), (std::vector<std::string>{"service_areas"}));
  draft.service_areas[0].name = "Math";
  EXPECT_TRUE(validate_student_setup(draft).is_complete);
}

// The program's engine keeps the list's entries: a write that calls nothing for them, in a plain
// transaction or in a group, leaves its project's entry written and nothing marked stale.
TEST(ProjectListEntries, AWriteThatCallsNothingStillRefreshesTheEntry) {
  database::testing::DatabaseFolder folder;
  folder.migrate();
  // This engine is given refresh_list_entries, so writes through it update the list's entries.
  database::Engine engine(folder.database_path, refresh_list_entries);
  database::Session session = engine.session();
  const auto entry_name = [&] {
    return database::testing::column_values(session.connection(),
                                            "SELECT student_name FROM project_list_entries");
  };
  // Counts the rows marking a project's list entry stale; it must stay 0 after each write.
  const auto stale = [&] {
    return database::testing::count_rows(session.connection(), "project_list_stale");
  };
  models::Student student{.first_name = "Ana", .last_name = "Ode"};
  {
    // An immediate transaction that inserts the project and its student without calling anything
    // for the list.
    database::Transaction transaction = session.begin_immediate();
    database::testing::insert_project(session.connection(), "p1");
    student.project_id = "p1";
    models::insert(session.connection(), student);
    transaction.commit();
  }
  // After commit, the entry already shows the student's joined name.
  EXPECT_EQ(entry_name(), std::vector<std::string>{"Ana Ode"});
  EXPECT_EQ(stale(), 0);

  // A write made in a group must refresh the entry too, here renaming the student.
  session.write_in_group([&](database::Connection& connection) {
    student.first_name = "Bea";
    models::update(connection, student);
  });
  EXPECT_EQ(entry_name(), std::vector<std::string>{"Bea Ode"});
  EXPECT_EQ(stale(), 0);
}

}  // namespace
}  // namespace vellora::services
