// The rules of the record layer, shown on the records that carry them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "schemas/dashboard_records.h"
#include "schemas/export_records.h"
#include "schemas/iso_dates.h"
#include "schemas/library_records.h"
#include "schemas/project_records.h"
#include "schemas/settings_records.h"
#include "schemas/validation_error.h"
#include "schemas_sample_project.h"

namespace vellora::schemas {
namespace {

using nlohmann::json;

// Later tests index service_areas[1] and data_sheets[2] and dereference student, so the sample
// must have at least that many entries and a student.
ProjectDetail testing_project() {
  return test_samples::make_sample_project(3, 4, 3);
}

// Returns the keys in the map's own iteration order, which the map-order tests compare against.
template <class Map>
std::vector<std::string> keys_of(const Map& map) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : map) keys.push_back(key);
  return keys;
}

std::string repeat(std::string_view piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// The errors of reading `body` as a T from request text; empty when it reads.
template <Record T>
std::vector<FieldError> body_errors(const json& body) {
  // Dumps the body to text and reads it back through parse_json_text, so the text-level limits
  // apply just as they do to requests, with locations rooted at "body". Only ValidationError is
  // caught; any other exception escapes and fails the test.
  try {
    parse_json_text<T>(body.dump(), {"body"});
    return {};
  } catch (const ValidationError& error) {
    return error.errors();
  }
}

struct BodyCase {
  std::string label;
  // The read is held back in a function so that it runs inside the test body rather than when the
  // suite is instantiated.
  std::function<std::vector<FieldError>()> errors;
  json expected_loc;  // null: the body reads
  std::string expected_type = {};
};

// Test listings and failure reports name a case by its label rather than by its bytes.
// NOLINTNEXTLINE(readability-identifier-naming): GoogleTest finds a case's printer by this name.
void PrintTo(const BodyCase& c, std::ostream* out) {
  *out << c.label;
}

class BodyRules : public ::testing::TestWithParam<BodyCase> {};

// Each case either reads cleanly, or fails with exactly one error of the expected location and
// type and a non-empty message.
TEST_P(BodyRules, ReadOrFailAtTheExpectedPlace) {
  const BodyCase& c = GetParam();
  const auto errors = c.errors();
  if (c.expected_loc.is_null()) {
    // The streamed text is evaluated only when the expectation fails, so front() is called only on
    // a non-empty list.
    EXPECT_TRUE(errors.empty()) << errors.front().loc.dump() << " " << errors.front().msg;
    return;
  }
  // Asserting the size first keeps errors[0] from being read on an empty list.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].loc, c.expected_loc);
  EXPECT_EQ(errors[0].type, c.expected_type);
  EXPECT_FALSE(errors[0].msg.empty());
}

template <Record T>
std::function<std::vector<FieldError>()> reading(json body) {
  return [body] { return body_errors<T>(body); };
}

// Builds a location under "body"; for example, at({"goals", 0, "title"}) gives ["body", "goals",
// 0, "title"].
json at(std::initializer_list<json> parts) {
  json loc = json::array({"body"});
  for (const auto& part : parts) loc.push_back(part);
  return loc;
}

const json kReads = nullptr;

INSTANTIATE_TEST_SUITE_P(
    Limits, BodyRules,
    ::testing::Values(
        BodyCase{"name_200", reading<StudentDraft>({{"name", repeat("a", 200)}}), kReads},
        BodyCase{"name_201", reading<StudentDraft>({{"name", repeat("a", 201)}}), at({"name"}),
                 "string_too_long"},
        BodyCase{"initials_13", reading<StudentDraft>({{"initials", repeat("b", 13)}}),
                 at({"initials"}), "string_too_long"},
        // Limits count characters, not bytes.
        BodyCase{"accented_200", reading<StudentDraft>({{"name", repeat("é", 200)}}), kReads},
        BodyCase{"accented_201", reading<StudentDraft>({{"name", repeat("é", 201)}}), at({"name"}),
                 "string_too_long"},
        BodyCase{"emoji_12", reading<StudentDraft>({{"initials", repeat("😀", 12)}}), kReads},
        BodyCase{"emoji_13", reading<StudentDraft>({{"initials", repeat("😀", 13)}}),
                 at({"initials"}), "string_too_long"},
        BodyCase{"minutes_10080", reading<ServiceAreaDraft>({{"minutes_per_week", 10080}}), kReads},
        BodyCase{"minutes_10081", reading<ServiceAreaDraft>({{"minutes_per_week", 10081}}),
                 at({"minutes_per_week"}), "less_than_equal"},
        BodyCase{"minutes_minus_1", reading<ServiceAreaDraft>({{"minutes_per_week", -1}}),
                 at({"minutes_per_week"}), "greater_than_equal"},
        BodyCase{"width_4", reading<DataSheetColumnDraft>({{"id", "c"}, {"width_percent", 4}}),
                 at({"width_percent"}), "greater_than_equal"},
        BodyCase{"width_5", reading<DataSheetColumnDraft>({{"id", "c"}, {"width_percent", 5}}),
                 kReads},
        BodyCase{"width_80", reading<DataSheetColumnDraft>({{"id", "c"}, {"width_percent", 80}}),
                 kReads},
        BodyCase{"width_81", reading<DataSheetColumnDraft>({{"id", "c"}, {"width_percent", 81}}),
                 at({"width_percent"}), "less_than_equal"},
        BodyCase{"width_null",
                 reading<DataSheetColumnDraft>({{"id", "c"}, {"width_percent", nullptr}}), kReads},
        BodyCase{"instances_0", reading<DataSheetDraft>({{"blank_instance_count", 0}}),
                 at({"blank_instance_count"}), "greater_than_equal"},
        BodyCase{"instances_100", reading<DataSheetDraft>({{"blank_instance_count", 100}}), kReads},
        BodyCase{"instances_101", reading<DataSheetDraft>({{"blank_instance_count", 101}}),
                 at({"blank_instance_count"}), "less_than_equal"},
        BodyCase{"colour_24",
                 reading<ThemeCustomization>({{"card_color", "rgba(100, 100, 100, .55)"}}), kReads},
        BodyCase{"colour_25",
                 reading<ThemeCustomization>({{"card_color", "rgba(100, 100, 100, 0.55)"}}),
                 at({"card_color"}), "string_too_long"},
        BodyCase{"colour_not_one", reading<ThemeCustomization>({{"card_color", "url(x)"}}),
                 at({"card_color"}), "css_colour"},
        // Too long and no colour either: the length's one error.
        BodyCase{"colour_25_not_one",
                 reading<ThemeCustomization>({{"card_color", "url(https://example.org/)"}}),
                 at({"card_color"}), "string_too_long"},
        BodyCase{"note_2001",
                 reading<AppSettings>({{"accommodations_teacher_note", repeat("n", 2001)}}),
                 at({"accommodations_teacher_note"}), "string_too_long"},
        BodyCase{
            "project_ids_empty",
            reading<BulkProjectAction>({{"action", "archive"}, {"project_ids", json::array()}}),
            at({"project_ids"}), "too_short"},
        BodyCase{"project_ids_one",
                 reading<BulkProjectAction>({{"action", "archive"}, {"project_ids", {"p"}}}),
                 kReads},
        // The empty default list is not held to the one-item minimum.
        BodyCase{"project_ids_left_out", reading<BulkProjectAction>({{"action", "archive"}}),
                 kReads},
        BodyCase{"position_minus_1", reading<GoalDraft>({{"position", -1}}), at({"position"}),
                 "greater_than_equal"}),
    [](const auto& info) { return info.param.label; });

// Allowed values match exactly and with case: "SINGLE_PDF" and "Archive" are refused. Null reads
// where the field may be null, as for terminology_preference and sheet_type. In the logo upload,
// only logo_kind is wrong; the empty data_base64 raises no error of its own.
INSTANTIATE_TEST_SUITE_P(
    AllowedValues, BodyRules,
    ::testing::Values(
        BodyCase{"export_mode_capitals", reading<ExportSettings>({{"export_mode", "SINGLE_PDF"}}),
                 at({"export_mode"}), "literal_error"},
        BodyCase{"export_mode_zip", reading<ExportSettings>({{"export_mode", "zip_archive"}}),
                 kReads},
        BodyCase{"terminology_rivu", reading<AppSettings>({{"terminology_preference", "RiVu"}}),
                 at({"terminology_preference"}), "literal_error"},
        BodyCase{"terminology_null", reading<AppSettings>({{"terminology_preference", nullptr}}),
                 kReads},
        BodyCase{"terminology_sped", reading<AppSettings>({{"terminology_preference", "sped"}}),
                 kReads},
        BodyCase{"terminology_ese", reading<AppSettings>({{"terminology_preference", "ese"}}),
                 kReads},
        BodyCase{"terminology_ess", reading<AppSettings>({{"terminology_preference", "ess"}}),
                 kReads},
        BodyCase{"action_unknown", reading<BulkProjectAction>({{"action", "Archive"}}),
                 at({"action"}), "literal_error"},
        BodyCase{"logo_kind_background",
                 reading<BrandKitLogoUpload>({{"filename", "a.png"},
                                              {"content_type", "image/png"},
                                              {"data_base64", ""},
                                              {"brand_kit_id", "brand_1"},
                                              {"logo_kind", "background"}}),
                 at({"logo_kind"}), "literal_error"},
        BodyCase{"sheet_type_null", reading<DataSheetDraft>({{"sheet_type", nullptr}}), kReads},
        BodyCase{"sheet_type_unknown", reading<DataSheetDraft>({{"sheet_type", "tally"}}),
                 at({"sheet_type"}), "literal_error"}),
    [](const auto& info) { return info.param.label; });

// Types are never coerced: "3", 2.5, true and 2.0 are all refused as an integer, and 1 and "true"
// are refused as a boolean. 2^63, one past the largest signed 64-bit integer, is also int_type.
// Null for a plain text field is string_type, not missing, and errors inside lists and maps carry
// the index or the key in their location.
INSTANTIATE_TEST_SUITE_P(
    StrictTypes, BodyRules,
    ::testing::Values(
        BodyCase{"number_as_text", reading<StudentDraft>({{"name", 5}}), at({"name"}),
                 "string_type"},
        BodyCase{"text_as_number", reading<GoalDraft>({{"position", "3"}}), at({"position"}),
                 "int_type"},
        BodyCase{"fraction", reading<GoalDraft>({{"position", 2.5}}), at({"position"}), "int_type"},
        // JSON text "2.0" is a float: a whole number must be written as an integer.
        BodyCase{"float_with_zero_fraction",
                 [] {
                   // Reads the literal text directly, so the number reaches the parser exactly as
                   // written, ".0" included.
                   try {
                     parse_json_text<GoalDraft>(R"({"position": 2.0})", {"body"});
                     return std::vector<FieldError>{};
                   } catch (const ValidationError& e) {
                     return e.errors();
                   }
                 },
                 at({"position"}), "int_type"},
        BodyCase{"boolean_as_number", reading<GoalDraft>({{"position", true}}), at({"position"}),
                 "int_type"},
        BodyCase{"number_as_boolean",
                 reading<AtAGlanceSectionDraft>({{"id", "s"}, {"title", "t"}, {"enabled", 1}}),
                 at({"enabled"}), "bool_type"},
        BodyCase{"text_as_boolean",
                 reading<AtAGlanceSectionDraft>({{"id", "s"}, {"title", "t"}, {"enabled", "true"}}),
                 at({"enabled"}), "bool_type"},
        BodyCase{"beyond_64_bits",
                 reading<GoalDraft>({{"position", std::uint64_t{9223372036854775808ULL}}}),
                 at({"position"}), "int_type"},
        BodyCase{"object_as_list", reading<GoalsDraft>({{"goals", json::object()}}), at({"goals"}),
                 "list_type"},
        BodyCase{"list_as_record", reading<StudentSetupDraft>({{"student", json::array()}}),
                 at({"student"}), "model_attributes_type"},
        BodyCase{"list_as_map",
                 reading<ThemeCustomization>({{"service_area_colors", json::array()}}),
                 at({"service_area_colors"}), "dict_type"},
        BodyCase{"null_text", reading<StudentDraft>({{"name", nullptr}}), at({"name"}),
                 "string_type"},
        BodyCase{"number_in_text_list",
                 reading<ObservationChecklistDraft>({{"items", {"On task", 7}}}), at({"items", 1}),
                 "string_type"},
        BodyCase{"number_as_map_value",
                 reading<ThemeCustomization>({{"service_area_colors", {{"Math", 1}}}}),
                 at({"service_area_colors", "Math"}), "string_type"}),
    [](const auto& info) { return info.param.label; });

// Dates must be YYYY-MM-DD with a two-digit month and a real calendar day: 2028 is a leap year and
// 2027 is not. Date-times read either with a "T", fractional seconds and an offset, or in the
// space-separated form with six-digit fractions and no offset. A date alone or hour 25 is refused.
INSTANTIATE_TEST_SUITE_P(
    DatesAndTimes, BodyRules,
    ::testing::Values(
        BodyCase{"date", reading<StudentDraft>({{"iep_end_date", "2027-02-18"}}), kReads},
        BodyCase{"date_month_13", reading<StudentDraft>({{"iep_end_date", "2027-13-01"}}),
                 at({"iep_end_date"}), "date_parsing"},
        BodyCase{"date_february_29_common_year",
                 reading<StudentDraft>({{"iep_end_date", "2027-02-29"}}), at({"iep_end_date"}),
                 "date_parsing"},
        BodyCase{"date_february_29_leap_year",
                 reading<StudentDraft>({{"iep_end_date", "2028-02-29"}}), kReads},
        BodyCase{"date_short_month", reading<StudentDraft>({{"iep_end_date", "2027-2-18"}}),
                 at({"iep_end_date"}), "date_parsing"},
        BodyCase{"date_as_number", reading<StudentDraft>({{"iep_end_date", 20270218}}),
                 at({"iep_end_date"}), "date_type"},
        BodyCase{"date_time_with_offset",
                 reading<BackupResponse>({{"filename", "f"},
                                          {"relative_path", "r"},
                                          {"absolute_path", "a"},
                                          {"created_at", "2026-09-01T13:05:07.25+02:00"},
                                          {"size_bytes", 3}}),
                 kReads},
        BodyCase{"date_time_stored_form",
                 reading<BackupResponse>({{"filename", "f"},
                                          {"relative_path", "r"},
                                          {"absolute_path", "a"},
                                          {"created_at", "2026-09-01 13:05:07.000250"},
                                          {"size_bytes", 3}}),
                 kReads},
        BodyCase{"date_time_date_only",
                 reading<BackupResponse>({{"filename", "f"},
                                          {"relative_path", "r"},
                                          {"absolute_path", "a"},
                                          {"created_at", "2026-09-01"},
                                          {"size_bytes", 3}}),
                 at({"created_at"}), "datetime_parsing"},
        BodyCase{"date_time_hour_25",
                 reading<BackupResponse>({{"filename", "f"},
                                          {"relative_path", "r"},
                                          {"absolute_path", "a"},
                                          {"created_at", "2026-09-01T25:00:00"},
                                          {"size_bytes", 3}}),
                 at({"created_at"}), "datetime_parsing"}),
    [](const auto& info) { return info.param.label; });

// A required field that is left out fails as missing at its own name. Undeclared keys are refused
// at any depth, with the location running through list indexes and map keys. A body that is not an
// object fails at ["body"] itself, since at({}) is just ["body"].
INSTANTIATE_TEST_SUITE_P(
    RequiredAndUndeclared, BodyRules,
    ::testing::Values(
        BodyCase{"section_without_id", reading<AtAGlanceSectionDraft>({{"title", "t"}}), at({"id"}),
                 "missing"},
        BodyCase{"page_without_page_type", reading<PacketPageDraft>({{"id", "p"}, {"title", "t"}}),
                 at({"page_type"}), "missing"},
        BodyCase{"upload_without_kit",
                 reading<BrandKitLogoUpload>(
                     {{"filename", "a.png"}, {"content_type", "image/png"}, {"data_base64", ""}}),
                 at({"brand_kit_id"}), "missing"},
        BodyCase{"goals_extra_top_level_key",
                 reading<GoalsDraft>({{"goals", json::array()}, {"note", "x"}}), at({"note"}),
                 "extra_forbidden"},
        BodyCase{"extra_key_deep_in_lists",
                 reading<DataSheetsDraft>({{"data_sheets",
                                            {json::object(),
                                             {{"columns", {{{"id", "c"}, {"colour", "red"}}}}}}}}),
                 at({"data_sheets", 1, "columns", 0, "colour"}), "extra_forbidden"},
        BodyCase{"extra_key_in_map_of_lists",
                 reading<AppSettings>(
                     {{"default_packet_pages_by_audience",
                       {{"case_manager",
                         {{{"id", "p"}, {"title", "t"}, {"page_type", "x"}, {"icon", "i"}}}}}}}),
                 at({"default_packet_pages_by_audience", "case_manager", 0, "icon"}),
                 "extra_forbidden"},
        BodyCase{"extra_key_in_nested_record",
                 reading<ThemeSelection>({{"brand_kit", {{"logo", "x"}}}}),
                 at({"brand_kit", "logo"}), "extra_forbidden"},
        BodyCase{"body_not_an_object", [] { return body_errors<GoalsDraft>(json::array()); },
                 at({}), "model_attributes_type"}),
    [](const auto& info) { return info.param.label; });

// All errors are collected, not just the first. Within a record, declared fields come in order
// (title before position) and undeclared keys follow. Record 0 comes before record 1, and the
// top-level extra key comes last.
TEST(RecordParse, CollectsEveryErrorFieldsInDeclaredOrderThenUndeclaredKeys) {
  const auto errors = body_errors<GoalsDraft>(
      {{"goals",
        {{{"zzz", 1}, {"title", repeat("t", 241)}, {"position", -2}}, {{"service_area_id", 4}}}},
       {"extra", true}});
  std::vector<std::pair<json, std::string>> seen;
  for (const auto& e : errors) seen.emplace_back(e.loc, e.type);
  const std::vector<std::pair<json, std::string>> expected{
      {at({"goals", 0, "title"}), "string_too_long"},
      {at({"goals", 0, "position"}), "greater_than_equal"},
      {at({"goals", 0, "zzz"}), "extra_forbidden"},
      {at({"goals", 1, "service_area_id"}), "string_type"},
      {at({"extra"}), "extra_forbidden"},
  };
  EXPECT_EQ(seen, expected);
}

// Malformed text gives one error located at "body" plus an integer; in the trailing-garbage cases
// below, that integer is one past the 0-based index of the bad byte.
TEST(RecordParse, TextThatIsNotJsonIsOneDecodeError) {
  try {
    parse_json_text<GoalsDraft>(R"({"goals": [)", {"body"});
    FAIL() << "parsed";
  } catch (const ValidationError& error) {
    ASSERT_EQ(error.errors().size(), 1u);
    EXPECT_EQ(error.errors()[0].type, "json_invalid");
    EXPECT_EQ(error.errors()[0].loc.at(0), "body");
    EXPECT_TRUE(error.errors()[0].loc.at(1).is_number_integer());
  }
}

TEST(RecordParse, TextIsReadWholeAndWithinItsNestingAndValueLimits) {
  using namespace std::string_literals;
  struct Case {
    std::string label;
    std::string text;
    json expected_loc;  // null: the text reads
    std::string expected_type = {};
  };
  // A hundred thousand levels of nested lists, closed properly.
  const std::string nested = repeat("[", 100'000) + repeat("]", 100'000);
  // The "s" suffix makes the NUL byte part of the string instead of ending the literal. In
  // "{\"goals\": []} x", the x sits at 0-based index 14 and the location gives 15. The depth and
  // size errors are located at ["body"] alone and are raised even when the text never closes.
  const std::vector<Case> cases = {
      {"white space after the value", "{\"goals\": []} \r\n\t", nullptr},
      {"a NUL byte and garbage after the value", "{\"goals\": []}\0garbage"s,
       json::array({"body", 14}), "json_invalid"},
      {"a NUL byte alone after the value", "{\"goals\": []}\0"s, json::array({"body", 14}),
       "json_invalid"},
      {"garbage after the value", "{\"goals\": []} x", json::array({"body", 15}), "json_invalid"},
      {"deep nesting followed by another key", "{\"goals\": " + nested + ", \"zz\": 1}",
       json::array({"body"}), "json_too_deep"},
      {"deep nesting that never closes", "{\"goals\": " + repeat("{\"a\":", 100'000),
       json::array({"body"}), "json_too_deep"},
      {"a million and one values", "{\"goals\": [" + repeat("0,", 1'000'000) + "0]}",
       json::array({"body"}), "json_too_large"},
  };
  for (const Case& c : cases) {
    try {
      parse_json_text<GoalsDraft>(c.text, {"body"});
      // A case that expects an error but reads fails here, because its expected_loc is not null.
      EXPECT_TRUE(c.expected_loc.is_null()) << c.label << ": read";
    } catch (const ValidationError& error) {
      ASSERT_EQ(error.errors().size(), 1u) << c.label;
      EXPECT_EQ(error.errors()[0].loc, c.expected_loc) << c.label;
      EXPECT_EQ(error.errors()[0].type, c.expected_type) << c.label;
    }
  }
}

TEST(RecordParse, NumbersBeyondAnyRangeAreADecodeError) {
  try {
    // 1e400 overflows a double, so it fails while decoding the text rather than as a type error on
    // position.
    parse_json_text<GoalsDraft>(R"({"goals": [{"position": 1e400}]})", {"body"});
    FAIL() << "parsed";
  } catch (const ValidationError& error) {
    ASSERT_EQ(error.errors().size(), 1u);
    EXPECT_EQ(error.errors()[0].type, "json_invalid");
  }
}

TEST(RecordParse, BlankTextsReadAsNullWhereTheRuleSaysSo) {
  // For these fields, blank text reads as null. parse without a location prefix puts errors at the
  // bare field path, as in the ["student"] case below.
  const auto area = parse<ServiceAreaDraft>(json{{"id", ""}, {"minutes_per_week", ""}});
  EXPECT_EQ(area.id, std::nullopt);
  EXPECT_EQ(area.minutes_per_week, std::nullopt);
  EXPECT_EQ(parse<StudentDraft>(json{{"iep_end_date", ""}}).iep_end_date, std::nullopt);
  EXPECT_EQ(parse<AccommodationDraft>(json{{"id", ""}}).id, std::nullopt);
  EXPECT_EQ(parse<BehaviorPlanSectionDraft>(json{{"id", ""}}).id, std::nullopt);
  EXPECT_EQ(parse<RelatedServiceProviderDraft>(json{{"id", ""}}).id, std::nullopt);
  EXPECT_EQ(parse<StudentResponse>(json{{"id", "s"}, {"iep_end_date", ""}}).iep_end_date,
            std::nullopt);
  // Other fields keep the empty text.
  EXPECT_EQ(parse<GoalDraft>(json{{"id", ""}}).id, std::optional<std::string>(""));
  // A required id that is blank is null, which a text field refuses.
  try {
    // With {"body"} as the prefix, the error lands at ["body", "id"].
    parse<ServiceAreaResponse>(json{{"id", ""}}, {"body"});
    FAIL() << "parsed";
  } catch (const ValidationError& error) {
    ASSERT_EQ(error.errors().size(), 1u);
    EXPECT_EQ(error.errors()[0].loc, at({"id"}));
  }
}

TEST(RecordParse, LeftOutFieldsTakeTheirDefaults) {
  // Only the column's id is given; the count, column type and sheet type all come from defaults.
  const auto sheet = parse<DataSheetDraft>(json{{"columns", {{{"id", "c"}}}}});
  EXPECT_EQ(sheet.blank_instance_count, 1);
  EXPECT_EQ(sheet.columns.at(0).column_type, "text");
  EXPECT_EQ(sheet.sheet_type, std::nullopt);
  EXPECT_TRUE(parse<AtAGlanceSectionDraft>(json{{"id", "s"}, {"title", "t"}}).enabled);
  EXPECT_EQ(parse<ProjectImportRequest>(json{{"data", "{}"}}).filename, "project-backup.json");
  EXPECT_EQ(parse<AccommodationDraft>(json::object()).content_area, "Instructional");
  EXPECT_EQ(parse<BrandKitLibraryDraft>(json::object()).name, "Brand Kit");
  EXPECT_EQ(parse<BrandKit>(json::object()).name, "Personal Brand Kit");
  std::vector<std::string> default_names;
  // The default colours follow the order of DEFAULT_SERVICE_AREA_COLORS, and parsing an empty
  // object keeps that order.
  for (const auto& [name, colour] : DEFAULT_SERVICE_AREA_COLORS) default_names.emplace_back(name);
  EXPECT_EQ(keys_of(parse<ThemeCustomization>(json::object()).service_area_colors), default_names);
}

TEST(RecordParse, RequiredFieldThatMayBeNullMustBePresent) {
  // Starts from a complete written project, so that student is the only field that changes.
  json detail = to_json(testing_project());
  detail["student"] = nullptr;
  EXPECT_EQ(parse<ProjectDetail>(detail).student, std::nullopt);
  detail.erase("student");
  try {
    parse<ProjectDetail>(detail);
    FAIL() << "parsed";
  } catch (const ValidationError& error) {
    ASSERT_EQ(error.errors().size(), 1u);
    EXPECT_EQ(error.errors()[0].loc, json::array({"student"}));
    EXPECT_EQ(error.errors()[0].type, "missing");
  }
}

TEST(RecordParse, MapsKeepTheOrderOfTheTextAndTakeAnyNames) {
  // Keys keep the order of the text, so Zoology comes before Art, and they are written back in
  // that same order.
  const auto customization = parse_json_text<ThemeCustomization>(
      R"({"service_area_colors": {"Zoology": "#000001", "Art": "#000002", "Math": "#000003"}})");
  EXPECT_EQ(keys_of(customization.service_area_colors),
            (std::vector<std::string>{"Zoology", "Art", "Math"}));
  EXPECT_NE(to_json_text(customization).find(R"({"Zoology":"#000001","Art":"#000002")"),
            std::string::npos);
}

TEST(RecordParse, FreeValuesTakeAnyJsonButNotEndlessNesting) {
  const auto palette = parse_json_text<ThemeOption>(
      R"({"id": "p", "name": "P", "description": "", "default_customization":
          {"primary_color": "#111111", "extra": [1, 2.5, null, {"a": true}]}})");
  EXPECT_EQ(palette.default_customization.at("extra"),
            json::parse(R"([1, 2.5, null, {"a": true}])"));
  // A thousand nested lists inside a free value already fail as too deep, far below the hundred
  // thousand used in the text test.
  const std::string deep = repeat("[", 1000) + repeat("]", 1000);
  try {
    parse_json_text<ThemeOption>(
        R"({"id": "p", "name": "P", "description": "", "default_customization": {"x": )" + deep +
        "}}");
    FAIL() << "parsed";
  } catch (const ValidationError& error) {
    EXPECT_EQ(error.errors().at(0).type, "json_too_deep");
  }
}

TEST(RecordParse, StoredValuesFailAsInvariantsOrAreLeftOut) {
  const json good{{"id", "a1"}, {"text", "Extended time"}};
  const json bad{{"id", "a2"}, {"text", "x"}, {"legacy", true}};
  // try_parse turns any failure into nullopt, while parse_stored throws RecordInvariantError. In
  // both cases the failure comes from the undeclared legacy key, and the location has no "body"
  // prefix.
  EXPECT_EQ(try_parse<AccommodationDraft>(good)->text, "Extended time");
  EXPECT_EQ(try_parse<AccommodationDraft>(bad), std::nullopt);
  EXPECT_EQ(parse_stored<AccommodationDraft>(good).id, "a1");
  try {
    parse_stored<AccommodationDraft>(bad);
    FAIL() << "parsed";
  } catch (const RecordInvariantError& error) {
    EXPECT_EQ(error.errors().at(0).loc, json::array({"legacy"}));
  }
}

TEST(RecordQuery, ReadsFiltersFromQueryParameters) {
  // Query values arrive as text and are converted, and a repeated key keeps its last value.
  // Omitted booleans read as false and omitted text as empty.
  const auto filters = parse_query<ProjectSearchFilters>(
      {{"archived", "true"}, {"search", "x"}, {"search", "Amélie"}, {"page", "2"}});
  EXPECT_TRUE(filters.archived);
  EXPECT_EQ(filters.search, "Amélie");  // the last value counts
  EXPECT_FALSE(filters.missing_data_sheets);
  EXPECT_EQ(filters.grade, "");

  try {
    // Errors are located under "query". A 32-character grade raises no error, and archived is
    // reported before search, not in the order the parameters were given.
    parse_query<ProjectSearchFilters>(
        {{"search", repeat("s", 201)}, {"archived", "maybe"}, {"grade", repeat("g", 32)}});
    FAIL() << "parsed";
  } catch (const ValidationError& error) {
    ASSERT_EQ(error.errors().size(), 2u);
    EXPECT_EQ(error.errors()[0].loc, json::array({"query", "archived"}));
    EXPECT_EQ(error.errors()[0].type, "bool_type");
    EXPECT_EQ(error.errors()[1].loc, json::array({"query", "search"}));
    EXPECT_EQ(error.errors()[1].type, "string_too_long");
  }
}

// ---- Answers

template <Record T>
std::vector<FieldError> answer_errors(const T& record) {
  try {
    to_json_text(record);
  } catch (const RecordInvariantError& error) {
    EXPECT_THROW(validate(record), RecordInvariantError);
    return error.errors();
  }
  EXPECT_NO_THROW(validate(record));
  return {};
}

TEST(RecordAnswer, AnAnswerThatBreaksARuleFailsAsAnInvariant) {
  ThemeCustomization customization;
  customization.primary_color = repeat("c", 25);
  auto errors = answer_errors(customization);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].loc, json::array({"primary_color"}));

  // Three broken fields are all reported, student first and then the list entries in index order.
  // The "\xff\xfe" name is not valid UTF-8, the blank required id fails, and "Date" does not match
  // with case.
  ProjectDetail detail = testing_project();
  detail.service_areas.at(1).id = "";
  detail.data_sheets.at(2).columns.at(0).column_type = "Date";
  detail.student->name = std::string("\xff\xfe", 2);
  errors = answer_errors(detail);
  std::vector<json> locs;
  for (const auto& e : errors) locs.push_back(e.loc);
  EXPECT_EQ(locs, (std::vector<json>{
                      json::array({"student", "name"}), json::array({"service_areas", 1, "id"}),
                      json::array({"data_sheets", 2, "columns", 0, "column_type"})}));

  // Not a request error: the answer layer turns it into 500.
  static_assert(std::is_base_of_v<std::logic_error, RecordInvariantError>);
  // A ValidationError handler therefore does not catch this error.
  static_assert(!std::is_base_of_v<ValidationError, RecordInvariantError>);
}

TEST(RecordAnswer, AnswersBeyondEightMebibytesAreWrittenWholeAndStillChecked) {
  // Escapes of every width on both sides of the first eight mebibytes.
  GoalsDraft draft;
  for (int i = 0; i < 20000; ++i) {
    GoalDraft& goal = draft.goals.emplace_back();
    goal.title = "T" + std::to_string(i);
    goal.statement = repeat("a", 400) + "\"\\\n\x01\x1f\xC3\xA9";
  }
  const std::string text = to_json_text(draft);
  EXPECT_GT(text.size(), 8u * 1024u * 1024u);
  // ordered_json keeps the key order, so its dump must match the written text byte for byte.
  EXPECT_EQ(text, nlohmann::ordered_json::parse(text).dump());
  EXPECT_EQ(parse_json_text<GoalsDraft>(text), draft);

  // A rule broken past the cut is found as one before it is.
  draft.goals.front().title = repeat("t", 241);
  draft.goals.back().title = repeat("t", 241);
  std::vector<json> locs;
  for (const auto& e : answer_errors(draft)) locs.push_back(e.loc);
  EXPECT_EQ(locs, (std::vector<json>{json::array({"goals", 0, "title"}),
                                     json::array({"goals", 19999, "title"})}));
}

TEST(RecordAnswer, ImpossibleDatesAreRefused) {
  StudentDraft student;
  // chrono can hold February 30 as a value, but writing it is refused.
  student.iep_end_date = Date{std::chrono::year{2027}, std::chrono::month{2}, std::chrono::day{30}};
  EXPECT_EQ(answer_errors(student).size(), 1u);
}

TEST(RecordAnswer, DefaultsThatBreakRulesAreNotChecked) {
  // The default empty project_ids would break the one-item minimum, yet writing it is not refused,
  // as in the project_ids_left_out case.
  BulkProjectAction action;
  action.action = "archive";
  EXPECT_TRUE(answer_errors(action).empty());
}

TEST(RecordAnswer, WritesEveryFieldInDeclaredOrderWithNullsAndIsoTimes) {
  DataSheetColumnDraft column;
  column.id = "c\"1";
  // Every field is written in declared order, unset ones included, with width_percent written as
  // null and the quote in the id escaped.
  EXPECT_EQ(to_json_text(column),
            R"({"id":"c\"1","title":"","column_type":"text","position":0,"width_percent":null})");

  BackupResponse backup;
  backup.filename = "b.json";
  // A time with no fraction is written without one, with a +00:00 offset.
  backup.created_at =
      DateTime{std::chrono::sys_days{std::chrono::year{2026} / 9 / 1}} + std::chrono::hours{13};
  EXPECT_EQ(to_json_text(backup), R"({"filename":"b.json","relative_path":"","absolute_path":"",)"
                                  R"("created_at":"2026-09-01T13:00:00+00:00","size_bytes":0})");

  StudentDraft student;
  student.iep_end_date = std::chrono::year{2027} / 2 / 18;
  EXPECT_EQ(to_json(student)["iep_end_date"], "2027-02-18");

  // Blank ids that read as null are written as null.
  AccommodationDraft accommodation;
  accommodation.id = "";
  EXPECT_TRUE(to_json(accommodation)["id"].is_null());
}

TEST(RecordsToJson, DateTimesKeepFourDigitYearsAndMicrosecondsOnlyWhenSet) {
  using namespace std::chrono;
  // Builds a date-time from a calendar day plus a time since midnight.
  const auto at = [](year_month_day day, microseconds since_midnight) {
    return DateTime{sys_days{day}} + since_midnight;
  };
  const struct {
    DateTime time;
    std::string_view text;
  } cases[] = {
      {at(year{2026} / 9 / 1, hours{13} + minutes{5} + seconds{7} + milliseconds{250}),
       "2026-09-01T13:05:07.250000+00:00"},
      {at(year{1} / 1 / 1, microseconds{1}), "0001-01-01T00:00:00.000001+00:00"},
      {at(year{9999} / 12 / 31, hours{24} - microseconds{1}), "9999-12-31T23:59:59.999999+00:00"},
      {at(year{0} / 3 / 4, hours{5}), "0000-03-04T05:00:00+00:00"},
      {at(year{12345} / 6 / 7, minutes{8}), "12345-06-07T00:08:00+00:00"},
      {at(year{-44} / 3 / 15, seconds{9}), "-044-03-15T00:00:09+00:00"},
  };
  for (const auto& item : cases) EXPECT_EQ(format_iso_date_time(item.time), item.text);
}

TEST(RecordAnswer, TextsAreEscapedAsJsonWithUtf8KeptAsIs) {
  StudentDraft student;
  student.name = "q\"b\\s/é\n\t\r\b\f\x01\x1f\x7f";
  // The expected name is nlohmann::json's own dump of the same text, so the writer must escape
  // exactly as that dump does and keep "é" as raw UTF-8.
  const std::string expected_name = json(student.name).dump();
  EXPECT_NE(to_json_text(student).find("\"name\":" + expected_name + ","), std::string::npos);
}

TEST(RecordAnswer, ListsOfRecordsLocateErrorsByIndex) {
  std::vector<PacketVersionResponse> versions{{"v1", "One", "case_manager"},
                                              {"v2", "Two", "paraeducator"}};
  // A list of records is written as a JSON array of objects with no spaces.
  EXPECT_EQ(to_json_text(versions), R"([{"id":"v1","name":"One","audience":"case_manager"},)"
                                    R"({"id":"v2","name":"Two","audience":"paraeducator"}])");
  std::vector<ExportSettings> settings(2);
  // "pdf" is not an allowed export_mode. The error's location starts with the list index 1 and has
  // no "body" prefix.
  settings[1].export_mode = "pdf";
  try {
    to_json_text(settings);
    FAIL() << "written";
  } catch (const RecordInvariantError& error) {
    EXPECT_EQ(error.errors().at(0).loc, json::array({1, "export_mode"}));
  }
}

}  // namespace
}  // namespace vellora::schemas
