/*
 * Checks the settings service. get_app_settings returns defaults without writing a file and
 * repairs partially valid files. save_app_settings normalises the value, stores exactly what it
 * returns, and reads back equal. _normalize_packet_version_options derives a unique key for each
 * packet version. The default template and theme are checked against the template library and
 * palettes. The LibraryTest fixture supplies files, root and file helpers such as file_of, store
 * and stored.
 */
#include <gtest/gtest.h>

#include "library_test_support.h"
#include "service_rules/catalogue.h"
#include "services/app_settings.h"
#include "services/packet_templates.h"
#include "services/palettes.h"

namespace vellora::services {
namespace {

using schemas::AppSettings;
using schemas::PacketPageDraft;
using schemas::PacketVersionDraft;

class AppSettingsTest : public testing::LibraryTest {};

// Page ids in list order, for comparing page lists.
std::vector<std::string> page_ids(const std::vector<PacketPageDraft>& pages) {
  std::vector<std::string> ids;
  for (const auto& page : pages) ids.push_back(page.id);
  return ids;
}

// The ids of DEFAULT_PACKET_PAGES, in their declared order.
std::vector<std::string> standard_page_ids() {
  std::vector<std::string> ids;
  for (const auto& page : DEFAULT_PACKET_PAGES) ids.emplace_back(page.id);
  return ids;
}

// A minimal custom page; only the id and position vary.
PacketPageDraft custom_page(std::string id, std::int64_t position) {
  PacketPageDraft page;
  page.id = std::move(id);
  page.title = "Custom";
  page.page_type = "custom";
  page.position = position;
  return page;
}

// Reading creates the settings folder but no settings file.
TEST_F(AppSettingsTest, WithoutAFileAnswersTheDefaultsAndWritesNothing) {
  EXPECT_EQ(get_app_settings(files), _app_settings_default());
  EXPECT_TRUE(std::filesystem::is_directory(root / "settings"));
  EXPECT_FALSE(std::filesystem::exists(file_of(kAppSettingsFile)));
}

// An undeclared key, an unknown terminology value, a teacher note of 2001 characters, a wrong
// type, truncated JSON, an array or an empty file each make the whole file read as the defaults,
// and the file is not rewritten.
TEST_F(AppSettingsTest, ASettingsFileThatFailsAsAWholeReadsAsTheDefaults) {
  const std::vector<std::string> contents = {
      R"({"terminology_preference": "ese", "undeclared": 1})",
      R"({"terminology_preference": "RiVu"})",
      R"({"accommodations_teacher_note": ")" + std::string(2001, 'x') + R"("})",
      R"({"packet_versions": "none"})",
      "{\"terminology_preference\": ",
      "[]",
      "",
  };
  for (const auto& content : contents) {
    testing::write_file(file_of(kAppSettingsFile), content);
    EXPECT_EQ(get_app_settings(files), _app_settings_default()) << content;
    EXPECT_EQ(testing::read_file(file_of(kAppSettingsFile)), content) << "left as it is";
  }
}

// Missing fields take their defaults. The signature title keeps its spaces, but the theme id is
// trimmed. The blank audience key is dropped, and coach's empty page list is filled with the
// standard pages.
TEST_F(AppSettingsTest, APartialFileIsRepairedOnReading) {
  store(kAppSettingsFile, {{"terminology_preference", "ese"},
                           {"accommodations_signature_page_title", "  "},
                           {"default_theme_id", " field_notes "},
                           {"default_packet_pages_by_audience",
                            {{" ", nlohmann::json::array()}, {"coach", nlohmann::json::array()}}}});
  const AppSettings settings = get_app_settings(files);
  const AppSettings defaults = _app_settings_default();
  EXPECT_EQ(settings.terminology_preference, "ese");
  EXPECT_EQ(settings.default_packet_pages, defaults.default_packet_pages);
  EXPECT_EQ(settings.default_observation_checklist, defaults.default_observation_checklist);
  EXPECT_EQ(settings.packet_versions, defaults.packet_versions);
  EXPECT_EQ(settings.accommodations_teacher_note, defaults.accommodations_teacher_note);
  EXPECT_EQ(settings.accommodations_signature_page_title, "  ") << "spaces are kept on reading";
  EXPECT_EQ(settings.default_data_sheet_columns, defaults.default_data_sheet_columns);
  EXPECT_EQ(settings.data_sheet_templates, defaults.data_sheet_templates);
  EXPECT_TRUE(settings.service_area_presets.empty());
  EXPECT_EQ(settings.default_theme_id, "field_notes");
  ASSERT_EQ(settings.default_packet_pages_by_audience.size(), 1u);
  EXPECT_EQ(page_ids(settings.default_packet_pages_by_audience.at("coach")), standard_page_ids());
}

TEST_F(AppSettingsTest, PacketVersionsAreKeyedByTheirAudienceOrName) {
  struct Case {
    std::string what;
    std::vector<PacketVersionDraft> given;
    std::vector<std::pair<std::string, std::string>> expected;  // name and key
  };
  const std::string long_name(130, 'a');
  // The three fields of each draft are id, name and audience. An empty key comes from the slugged
  // name, and a repeated key gains _2. So the second case_manager becomes case_manager_2, which
  // forces the given case_manager_2 to become case_manager_2_2. Blank names are dropped, but
  // positions still count: "?!" slugs to nothing, so it falls back to packet_3 as the third entry.
  // Only blanks gives the single default version. Keys stop at 120 characters, so the suffixed key
  // cuts its base to 118.
  const std::vector<Case> cases = {
      {"name trimmed, key from name",
       {{std::nullopt, "  Coach Packet ", ""}},
       {{"Coach Packet", "coach_packet"}}},
      {"repeated keys",
       {{std::nullopt, "A", "case_manager"},
        {std::nullopt, "B", "case_manager"},
        {std::nullopt, "C", "case_manager_2"}},
       {{"A", "case_manager"}, {"B", "case_manager_2"}, {"C", "case_manager_2_2"}}},
      {"blank dropped, place counted",
       {{std::nullopt, "A", "a"}, {std::nullopt, " ", "b"}, {std::nullopt, "?!", ""}},
       {{"A", "a"}, {"?!", "packet_3"}}},
      {"only blanks",
       {{std::nullopt, " ", "x"}, {std::nullopt, "", ""}},
       {{"Case Manager", "case_manager"}}},
      {"slug rule",
       {{std::nullopt, "X", " Speech/Language -- Team_ "}},
       {{"X", "speech_language_team"}}},
      {"any script", {{std::nullopt, "Équipe Ñandú", ""}}, {{"Équipe Ñandú", "équipe_ñandú"}}},
      {"long keys fit the record",
       {{std::nullopt, long_name, ""}, {std::nullopt, long_name, ""}},
       {{long_name, std::string(120, 'a')}, {long_name, std::string(118, 'a') + "_2"}}},
  };
  for (const auto& c : cases) {
    const auto versions = _normalize_packet_version_options(c.given);
    std::vector<std::pair<std::string, std::string>> got;
    for (const auto& version : versions) {
      got.emplace_back(version.name, version.audience);
      EXPECT_NO_THROW(schemas::validate(version)) << c.what;
    }
    EXPECT_EQ(got, c.expected) << c.what;
  }
  // A given id is kept as it is.
  const auto kept = _normalize_packet_version_options({{"v1", "Kept", "k"}});
  EXPECT_EQ(kept[0].id, "v1");
}

// Saving drops blank checklist entries and trims the rest, and a blank teacher-note title becomes
// the default title. A blank audience is dropped, and coach gets the standard pages plus the
// custom one. The blank data sheet is dropped. The kept sheet loses its goal ids, gets a trimmed
// template_name, is renumbered to position 0 and gets the default columns. Both service areas are
// kept, ordered by position, blank name included.
TEST_F(AppSettingsTest, SavingNormalisesAndWritesExactlyWhatItAnswers) {
  AppSettings value;
  value.default_observation_checklist = {" ", "  Social concerns "};
  value.default_packet_pages = {custom_page("my_page", 3)};
  value.default_packet_pages_by_audience["   "] = {};
  value.default_packet_pages_by_audience["coach"] = {};
  value.accommodations_teacher_note_title = "  ";
  schemas::DataSheetDraft sheet;
  sheet.title = " Probe ";
  sheet.goal_ids = {"goal-1"};
  sheet.position = 5;
  schemas::DataSheetDraft blank;
  blank.title = " ";
  value.data_sheet_templates = {sheet, blank};
  schemas::ServiceAreaDraft second;
  second.name = "Second";
  second.position = 2;
  schemas::ServiceAreaDraft first;
  first.name = " ";
  first.position = 1;
  value.service_area_presets = {second, first};

  const AppSettings saved = save_app_settings(files, value);
  EXPECT_EQ(saved.default_observation_checklist, std::vector<std::string>{"Social concerns"});
  EXPECT_EQ(saved.accommodations_teacher_note_title, "Teacher Responsibilities");
  ASSERT_EQ(saved.default_packet_pages_by_audience.size(), 1u);
  const auto coach = page_ids(saved.default_packet_pages_by_audience.at("coach"));
  EXPECT_NE(std::ranges::find(coach, "my_page"), coach.end()) << "the custom default page";
  EXPECT_EQ(coach.size(), standard_page_ids().size() + 1);
  ASSERT_EQ(saved.data_sheet_templates.size(), 1u);
  EXPECT_TRUE(saved.data_sheet_templates[0].goal_ids.empty());
  EXPECT_EQ(saved.data_sheet_templates[0].template_name, "Probe");
  EXPECT_EQ(saved.data_sheet_templates[0].title, " Probe ");
  EXPECT_EQ(saved.data_sheet_templates[0].position, 0);
  EXPECT_EQ(saved.data_sheet_templates[0].columns, DEFAULT_DATA_SHEET_COLUMN_DRAFTS);
  ASSERT_EQ(saved.service_area_presets.size(), 2u);
  EXPECT_EQ(saved.service_area_presets[0].name, " ");
  EXPECT_EQ(saved.packet_versions, _app_settings_default().packet_versions);

  EXPECT_EQ(stored(kAppSettingsFile), schemas::to_json(saved));
  EXPECT_EQ(get_app_settings(files), saved);

  // A checklist of blanks saves as the default checklist; no templates kept gives the defaults.
  value.default_observation_checklist = {" ", ""};
  value.data_sheet_templates = {blank};
  const AppSettings defaults_back = save_app_settings(files, value);
  EXPECT_EQ(defaults_back.default_observation_checklist,
            _app_settings_default().default_observation_checklist);
  EXPECT_EQ(defaults_back.data_sheet_templates, DEFAULT_DATA_SHEET_TEMPLATES);
}

// A deleted built-in template is still accepted as the default, while an unknown theme falls back
// to teacher_friendly. A user template is accepted while it exists; once it is deleted, reading
// falls back to modern_professional.
TEST_F(AppSettingsTest, DefaultTemplateMayBeHiddenButMustExist) {
  delete_template_library_item(files, "field_notes");
  const auto mine = create_template_library_item(files, {});
  AppSettings value = _app_settings_default();
  value.default_packet_template_id = "field_notes";
  value.default_theme_id = "palette_gone";
  const AppSettings saved = save_app_settings(files, value);
  EXPECT_EQ(saved.default_packet_template_id, "field_notes");
  EXPECT_EQ(saved.default_theme_id, "teacher_friendly");
  EXPECT_EQ(get_app_settings(files).default_packet_template_id, "field_notes");

  value.default_packet_template_id = mine.id;
  EXPECT_EQ(save_app_settings(files, value).default_packet_template_id, mine.id);
  delete_template_library_item(files, mine.id);
  EXPECT_EQ(get_app_settings(files).default_packet_template_id, "modern_professional");
}

}  // namespace
}  // namespace vellora::services
