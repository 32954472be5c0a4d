// Every record family survives being written and read back, and the schemas describe them.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "schemas/dashboard_records.h"
#include "schemas/export_records.h"
#include "schemas/health_records.h"
#include "schemas/library_records.h"
#include "schemas/project_records.h"
#include "schemas/settings_records.h"
#include "schemas_sample_project.h"

namespace vellora::schemas {
namespace {

using nlohmann::json;

// A fixed instant with a one-microsecond tail, so every round trip that carries it also checks
// that date-time text keeps sub-second precision.
DateTime sample_time() {
  using namespace std::chrono;
  return DateTime{sys_days{year{2026} / 10 / 3}} + hours{8} + microseconds{1};
}

// Written and read back as text and as ordered values, the record is the same; through the
// sorted nlohmann::json only the order of map keys may change.
template <Record T>
void expect_round_trip(const T& record) {
  // Three paths are checked: text to record, ordered json to record, and record to json and back
  // to json, each printing the written text on failure.
  const std::string text = to_json_text(record);
  EXPECT_EQ(parse_json_text<T>(text), record) << text;
  EXPECT_EQ(parse<T>(to_ordered_json(record)), record) << text;
  EXPECT_EQ(to_json(parse<T>(to_json(record))), json::parse(text)) << text;
}

TEST(RecordRoundTrip, ProjectRecords) {
  // With 4 service areas, 6 goals and 5 sheets, areas 0 and 3 get no minutes, goal 5 wraps round
  // to area-1, and sheet 4 gets a null sheet type, so both forms of these optionals appear.
  const ProjectDetail detail = test_samples::make_sample_project(4, 6, 5);
  expect_round_trip(detail);

  StudentSetupDraft setup;
  setup.project_name = "Amélie";
  // The dereference relies on make_sample_project always setting the student.
  setup.student = *detail.student;  // the draft's part of the answer
  ServiceAreaDraft area;
  area.name = "Reading";
  area.minutes_per_week = 90;
  // The second, all-default entry checks that an untouched item inside a list is kept and not
  // dropped.
  setup.service_areas = {area, ServiceAreaDraft{}};
  setup.audiences = detail.audiences;
  setup.accommodations = detail.accommodations;
  setup.behavior_plan_sections = detail.behavior_plan_sections;
  setup.related_service_providers = detail.related_service_providers;
  expect_round_trip(setup);

  GoalsDraft goals;
  // After the resize, goals[0] stays all defaults while goals[1] carries only ids.
  goals.goals.resize(2);
  goals.goals[1].id = "goal-1";
  goals.goals[1].service_area_id = "area-1";
  expect_round_trip(goals);

  DataSheetsDraft sheets;
  sheets.data_sheets.resize(1);
  // Assigning through a DataSheetFields reference copies only that base part of the sample sheet,
  // and the draft's other members keep their defaults.
  static_cast<DataSheetFields&>(sheets.data_sheets[0]) = detail.data_sheets.at(0);
  expect_round_trip(sheets);

  expect_round_trip(AtAGlanceDraft{detail.at_a_glance.sections});
  expect_round_trip(PacketBuilderDraft{detail.packet_builder});
  expect_round_trip(
      ThemeSelection{"ocean", "compact", detail.theme_customization, detail.brand_kit});
  expect_round_trip(ExportSettingsSelection{detail.export_settings});
  // The empty second entry checks that blank strings inside a list survive.
  expect_round_trip(ObservationChecklistDraft{{"On task", ""}});
  expect_round_trip(ProjectCreate{"New"});
  // A default-built ProjectCreate must round trip as well as a named one.
  expect_round_trip(ProjectCreate{});
  // The base64 payload is carried as plain text, so it must come back byte for byte.
  expect_round_trip(BrandLogoUpload{"logo.png", "image/png", "iVBORw0KGgo="});
}

TEST(RecordRoundTrip, LibraryRecords) {
  // The palette starts with an empty default customization, which is then filled with a string, a
  // nested object and a number, because that field is a free-form object.
  ThemeOption palette{"palette_0123456789ab", "Ocean", "Blue and green", "Custom", {}, false};
  palette.default_customization["primary_color"] = "#001122";
  palette.default_customization["service_area_colors"] = {{"Math", "#22C55E"}};
  // A non-integer number checks that floating values survive the text form.
  palette.default_customization["weight"] = 1.5;
  expect_round_trip(palette);

  PacketTemplateLibraryItem item;
  item.id = "custom_0123456789ab";
  item.name = "Compact";
  item.description = "Fewer pages";
  item.page_count_hint = "6-8 pages";
  item.is_default = true;
  item.customization.accent_color = "#abcdef";
  expect_round_trip(item);
  expect_round_trip(PacketTemplateOption{"modern_professional", "Modern", "Clean", "8-10 pages"});
  TemplatePreviewRequest preview;
  preview.name = "Preview";
  expect_round_trip(preview);
  expect_round_trip(ThemePaletteDraft{"Ocean", "", "Custom", item.customization});

  BrandKitLibraryItem kit;
  kit.id = "brand_0123456789ab";
  kit.school_name = "Lakeside Elementary";
  kit.logo_relative_path = "brand-kits/brand_0123456789ab/cover-logo.png";
  kit.is_default = true;
  expect_round_trip(kit);
  BrandKitLibraryDraft draft;
  draft.footer_text = "Confidential";
  expect_round_trip(draft);
  BrandKitLogoUpload upload;
  upload.filename = "mark.svg";
  upload.content_type = "image/svg+xml";
  upload.data_base64 = "PHN2Zz4=";
  upload.brand_kit_id = kit.id;
  upload.logo_kind = "watermark";
  expect_round_trip(upload);
}

TEST(RecordRoundTrip, SettingsRecords) {
  // The sample always has three packet configs, so the at(0) and at(1) calls below are in range.
  const ProjectDetail detail = test_samples::make_sample_project(2, 1, 1);
  AppSettings settings;
  settings.terminology_preference = "ese";
  settings.default_school_year = "2026-2027";
  // The first version has no id and the second has one, covering both the null and the set form.
  settings.packet_versions = {PacketVersionDraft{std::nullopt, "Base Packet", "base_packet"},
                              PacketVersionDraft{"v1", "Substitute", "substitute"}};
  settings.default_packet_pages = detail.packet_builder.at(0).pages;
  settings.default_packet_pages_by_audience["substitute"] = detail.packet_builder.at(1).pages;
  // An empty page list under its own key checks that empty map values are kept.
  settings.default_packet_pages_by_audience["case_manager"] = {};
  settings.default_observation_checklist = detail.observation_checklist;
  settings.accommodations_signature_line_layout = "staff_position_date";
  settings.default_data_sheet_columns = detail.data_sheets.at(0).columns;
  settings.data_sheet_templates.resize(1);
  settings.data_sheet_templates[0].is_template = true;
  settings.service_area_presets.resize(1);
  settings.service_area_presets[0].name = "Math";
  settings.case_manager_profile.first_name = "Jordan";
  expect_round_trip(settings);
}

TEST(RecordRoundTrip, ExportAndDashboardRecords) {
  ExportRequest request;
  request.packet_version_id = "v1";
  request.filename_template = "<Student Name> - <Packet Type>";
  request.three_hole_punch = false;
  request.three_hole_punch_mode = "two_sided";
  expect_round_trip(request);
  expect_round_trip(ExportRequest{});

  // The positional values fill the response in declaration order; the same response is reused in
  // the export-all and bulk responses below.
  const ExportResponse exported{"e1",
                                "Packet.pdf",
                                "cache/generated-exports/p/Packet.pdf",
                                "/data/Packet.pdf",
                                sample_time(),
                                std::string(64, 'a'),
                                12345,
                                "/projects/p/exports/e1/download"};
  expect_round_trip(ExportAllResponse{{exported, exported}});
  expect_round_trip(BackupResponse{"a-backup-20261003-080000.json", "backups/p/a.json",
                                   "/data/backups/p/a.json", sample_time(), 99});
  expect_round_trip(ProjectImportRequest{"mine.json", R"({"project": {}})"});

  ProjectSummary summary{"p",  "Name",   "Student", "2026-2027", "4",  sample_time(),
                         true, "Jordan", {"Math"},  "ocean",     true, "goals"};
  BulkProjectActionResponse response;
  response.projects = {summary};
  // A full nested ProjectDetail inside the bulk response checks records embedded in other records.
  response.duplicated_projects = {test_samples::make_sample_project(1, 1, 1)};
  response.exports = {exported};
  response.deleted_project_ids = {"p2"};
  expect_round_trip(response);

  BulkProjectAction action;
  action.project_ids = {"p1", "p2"};
  action.action = "duplicate";
  action.project_name = "Copy";
  // The member carries a trailing underscore, but its json key is "template", as the defaults test
  // below reads.
  action.duplicate_options.template_ = false;
  expect_round_trip(action);
  expect_round_trip(ProjectSearchFilters{true, "a", "4", "2026-2027", "J", "Math", "ocean", true});

  expect_round_trip(HealthResponse{"ok", "RiVu Vellora", "1.2.1", "1",
                                   DatabaseStatus{"ready", "sqlite", "0.6.0"}, "chromium"});
}

TEST(RecordDefaults, AnEmptyObjectIsARecordOfDefaults) {
  // An empty object must parse to the default-built record, which only holds if every field has a
  // default.
  EXPECT_EQ(parse_json_text<ExportRequest>("{}"), ExportRequest{});
  EXPECT_EQ(parse_json_text<DuplicateOptions>("{}"), DuplicateOptions{});
  EXPECT_EQ(parse_json_text<AppSettings>("{}"), AppSettings{});
  const auto options = to_json(DuplicateOptions{});
  // DuplicateOptions defaults differ per field, with template on and at_a_glance off.
  EXPECT_EQ(options["template"], true);
  EXPECT_EQ(options["at_a_glance"], false);
}

// ---- Schemas

void collect_refs(const json& value, std::set<std::string>& refs) {
  // Walks objects and arrays recursively and collects every "$ref" value into the set, so repeated
  // references are checked once.
  if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) {
      if (it.key() == "$ref") refs.insert(it.value().get<std::string>());
      collect_refs(it.value(), refs);
    }
  } else if (value.is_array()) {
    for (const auto& item : value) collect_refs(item, refs);
  }
}

TEST(RecordSchemas, EveryRecordIsClosedAndEveryReferenceResolves) {
  const json schemas = all_record_schemas();
  // The count is pinned, so adding or removing a record schema means updating this number.
  EXPECT_EQ(schemas.size(), 58u);
  std::set<std::string> refs;
  for (auto it = schemas.begin(); it != schemas.end(); ++it) {
    const json& schema = it.value();
    SCOPED_TRACE(it.key());
    EXPECT_EQ(schema["type"], "object");
    // Closed schemas reject any property that is not listed.
    EXPECT_EQ(schema["additionalProperties"], false);
    EXPECT_FALSE(schema["properties"].empty());
    // A schema with no required list counts as requiring nothing.
    for (const auto& name : schema.value("required", json::array())) {
      EXPECT_TRUE(schema["properties"].contains(name)) << name;
    }
    collect_refs(schema, refs);
  }
  const std::string prefix = "#/components/schemas/";
  for (const std::string& ref : refs) {
    // rfind with position 0 is a starts-with test; ASSERT stops here, because the substr below
    // only makes sense for local references.
    ASSERT_EQ(ref.rfind(prefix, 0), 0u) << ref;
    EXPECT_TRUE(schemas.contains(ref.substr(prefix.size()))) << ref;
  }
  // schema_ref yields just the reference object for a record, not its full schema.
  EXPECT_EQ(schema_ref<GoalsDraft>(), json({{"$ref", prefix + "GoalsDraft"}}));
}

TEST(RecordSchemas, FieldsCarryTheirTypesLimitsAndDefaults) {
  const json schemas = all_record_schemas();
  // at() throws on an unknown record or field, so a misspelled name fails loudly instead of
  // comparing against null.
  const auto property = [&](const char* record, const char* field) {
    return schemas.at(record).at("properties").at(field);
  };
  EXPECT_EQ(property("StudentDraft", "name"),
            json({{"type", "string"}, {"maxLength", 200}, {"default", ""}}));
  EXPECT_EQ(property("ExportSettings", "export_mode"),
            json({{"type", "string"},
                  {"enum", {"single_pdf", "zip_archive"}},
                  {"default", "single_pdf"}}));
  EXPECT_EQ(
      property("DataSheetColumnDraft", "width_percent"),
      json({{"anyOf", {{{"type", "integer"}, {"minimum", 5}, {"maximum", 80}}, {{"type", "null"}}}},
            {"default", nullptr}}));
  EXPECT_EQ(property("BulkProjectAction", "project_ids"), json({{"type", "array"},
                                                                {"items", {{"type", "string"}}},
                                                                {"minItems", 1},
                                                                {"default", json::array()}}));
  // An optional nested record becomes anyOf its $ref or null, with no default key.
  EXPECT_EQ(
      property("ProjectDetail", "student"),
      json({{"anyOf", {{{"$ref", "#/components/schemas/StudentResponse"}}, {{"type", "null"}}}}}));
  EXPECT_EQ(property("ProjectDetail", "updated_at"),
            json({{"type", "string"}, {"format", "date-time"}}));
  // Calendar dates use format "date", while timestamps such as updated_at use "date-time".
  EXPECT_EQ(property("StudentDraft", "iep_end_date")["anyOf"][0]["format"], "date");
  // The free-form map accepts any value type, since additionalProperties is an empty schema.
  EXPECT_EQ(property("ThemeOption", "default_customization"),
            json({{"type", "object"},
                  {"additionalProperties", json::object()},
                  {"default", json::object()}}));
  // The service area color default is a filled map, not an empty one.
  EXPECT_EQ(property("ThemeCustomization", "service_area_colors")["default"]["Reading"], "#2563EB");
  const json required = schemas.at("ProjectDetail").at("required");
  // student is required even though it may be null, while accommodations may be left out entirely.
  EXPECT_NE(std::find(required.begin(), required.end(), "student"), required.end());
  EXPECT_EQ(std::find(required.begin(), required.end(), "accommodations"), required.end());
}

}  // namespace
}  // namespace vellora::schemas
