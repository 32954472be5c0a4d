/*
 * Tests the packet-page merge and the settings catalogue of service_rules. Going by these
 * expectations, _merge_default_packet_pages takes a stored page list and a default list. It puts
 * back each default whose id is absent, placing it after the default that precedes it, or at the
 * end when none does. It then stably sorts by position and renumbers from zero. The catalogue
 * tests pin the contents of _app_settings_default and the DEFAULT_ tables. They also require each
 * builder call to return a record independent of earlier results and of the tables themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "service_rules/catalogue.h"

namespace vellora::services {
namespace {

using schemas::AppSettings;
using schemas::PacketPageDraft;

// Builds a bare custom page whose title is derived from its id, so a default that comes through
// the merge whole can be recognised by that title, as the notes_page check does.
PacketPageDraft page(const std::string& id, std::int64_t position) {
  PacketPageDraft result;
  result.id = id;
  result.title = "Title of " + id;
  result.page_type = "custom";
  result.position = position;
  return result;
}

// Reduces pages to their ids in list order, the form every ordering expectation is written in.
std::vector<std::string> ids_of(const std::vector<PacketPageDraft>& pages) {
  std::vector<std::string> ids;
  for (const auto& each : pages) ids.push_back(each.id);
  return ids;
}

// Ids of DEFAULT_PACKET_PAGES in table order, at positions 0 through 8; a merge with nothing
// stored, and the settings default list, must come out in exactly this order.
const std::vector<std::string> kStandardIds = {
    "cover",       "at_a_glance",  "accommodations", "accommodations_signature",
    "behavior",    "goal_summary", "services",       "data_collection",
    "observations"};

// Many pages sharing one position, which only a stable sort keeps in list order.
std::vector<PacketPageDraft> tied_pages(std::vector<std::string>& ids) {
  // Forty pages alternate positions 0 and 1 (tied_0 at 0, tied_1 at 1, tied_2 at 0, and so on),
  // and ids receives each id in the same order so the caller can build its expectation from it.
  std::vector<PacketPageDraft> pages;
  for (int index = 0; index < 40; ++index) {
    ids.push_back("tied_" + std::to_string(index));
    pages.push_back(page(ids.back(), index % 2));
  }
  return pages;
}

// One row of the merge table: the stored list, the defaults handed in, and the ids expected
// afterwards.
struct MergeCase {
  std::string name;
  std::vector<PacketPageDraft> pages;
  std::vector<PacketPageDraft> default_pages;  // empty: the standard pages
  std::vector<std::string> expected_ids;
};

TEST(CatalogueMerge, PutsMissingDefaultPagesBackInPlace) {
  // Trace of the third row: accommodations (default position 2) is missing, so it goes in after
  // at_a_glance and ahead of custom (stored 2). The stable sort keeps that order for the tie at 2,
  // and accommodations_signature (3) follows. In the fourth row cover keeps its stored 5, so the
  // restored pages at 1 to 4 sort before it, and goal_summary, also at 5, sorts after it.
  const std::vector<MergeCase> cases = {
      {"empty list gives the standard pages", {}, {}, kStandardIds},
      {"empty list gives the given defaults", {}, {page("b", 4), page("a", 1)}, {"a", "b"}},
      {"custom page after at-a-glance",
       {page("cover", 0), page("at_a_glance", 1), page("custom", 2)},
       {},
       {"cover", "at_a_glance", "accommodations", "custom", "accommodations_signature", "behavior",
        "goal_summary", "services", "data_collection", "observations"}},
      {"stored positions decide; insertion only breaks ties",
       {page("custom", 0), page("cover", 5)},
       {},
       {"custom", "at_a_glance", "accommodations", "accommodations_signature", "behavior", "cover",
        "goal_summary", "services", "data_collection", "observations"}},
      {"missing first default goes to the end before sorting",
       {page("x", 0), page("y", 0)},
       {page("a", 0), page("x", 1)},
       {"x", "y", "a"}},
      {"repeated ids stay; a repeated default is added once",
       {page("cover", 0), page("cover", 0), page("custom", 1), page("custom", 1)},
       {page("cover", 0), page("extra", 1), page("extra", 2)},
       {"cover", "cover", "extra", "custom", "custom"}},
      {"application custom page put back into an audience list",
       {page("cover", 0), page("services", 1)},
       {page("cover", 0), page("my_page", 1), page("services", 2)},
       {"cover", "my_page", "services"}},
  };
  // In the repeated-ids row extra is added once, with its first default position 1, which puts it
  // before the custom pages at 1; with position 2 it would have come last.
  for (const auto& test : cases) {
    const auto merged = _merge_default_packet_pages(test.pages, test.default_pages);
    EXPECT_EQ(ids_of(merged), test.expected_ids) << test.name;
    // Positions are rewritten to list indexes whatever went in; for example the given defaults b
    // at 4 and a at 1 come out as a at 0 and b at 1.
    for (std::size_t index = 0; index < merged.size(); ++index) {
      EXPECT_EQ(merged[index].position, static_cast<std::int64_t>(index)) << test.name;
    }
  }
}

TEST(CatalogueMerge, KeepsListOrderAmongEqualPositions) {
  std::vector<std::string> ids;
  const auto pages = tied_pages(ids);
  // Expected order: the even-indexed ids (position 0) in list order, then the odd-indexed ones
  // (position 1), then late. No default precedes late in the list, so it is appended before the
  // sort and stays behind the other position-1 pages.
  std::vector<std::string> expected;
  for (std::size_t index = 0; index < ids.size(); index += 2) expected.push_back(ids[index]);
  for (std::size_t index = 1; index < ids.size(); index += 2) expected.push_back(ids[index]);
  expected.push_back("late");
  EXPECT_EQ(ids_of(_merge_default_packet_pages(pages, {page("late", 1)})), expected);
}

TEST(CatalogueMerge, KeepsEveryPageAsGivenAndCopiesDefaultsWhole) {
  auto pages = _default_packet_pages_from(DEFAULT_PACKET_PAGES);
  std::reverse(pages.begin(), pages.end());  // list order is not position order
  pages[0].enabled = false;                  // observations
  pages[0].body_html = "<p>kept</p>";
  // custom at 3 ties with accommodations_signature, and the reversed list holds the signature page
  // earlier, which is why the sort puts the signature page at index 3 and custom at 4.
  pages.push_back(page("custom", 3));
  const auto merged = _merge_default_packet_pages(pages);

  // No default is missing, so the one-argument call adds nothing: the nine standard pages plus
  // custom.
  ASSERT_EQ(merged.size(), 10u);
  EXPECT_EQ(merged[3].id, "accommodations_signature");
  EXPECT_EQ(merged[4].id, "custom");
  // The observations page keeps its stored flag and body, so stored pages are taken as given and
  // not refreshed from the defaults.
  EXPECT_FALSE(merged.back().enabled);
  EXPECT_EQ(merged.back().body_html, "<p>kept</p>");
  EXPECT_EQ(merged.back().id, "observations");

  // A restored default comes over whole, not just its id and position: the disabled flag, body
  // text and generated title all survive.
  auto given_default = page("notes_page", 1);
  given_default.enabled = false;
  given_default.body_text = "from the defaults";
  const auto with_given = _merge_default_packet_pages({page("cover", 0)}, {given_default});
  ASSERT_EQ(with_given.size(), 2u);
  EXPECT_EQ(with_given[1].id, "notes_page");
  EXPECT_FALSE(with_given[1].enabled);
  EXPECT_EQ(with_given[1].body_text, "from the defaults");
  EXPECT_EQ(with_given[1].title, "Title of notes_page");
}

TEST(CatalogueDefaults, SettingsRecordValidatesAndRoundTrips) {
  const AppSettings settings = _app_settings_default();
  EXPECT_NO_THROW(schemas::validate(settings));
  // Each comparison covers the whole record, so any field that one of the two serializers drops or
  // alters fails here.
  EXPECT_EQ(schemas::parse_json_text<AppSettings>(schemas::to_json_text(settings)), settings);
  EXPECT_EQ(schemas::parse_stored<AppSettings>(schemas::to_json(settings)), settings);
  EXPECT_NE(settings, AppSettings{}) << "the catalogue fills what the record leaves empty";
}

TEST(CatalogueDefaults, SettingsHoldTheCatalogue) {
  const AppSettings settings = _app_settings_default();
  const auto json = schemas::to_json(settings);
  // at() requires the key to be present, so the unset preference is written out as an explicit
  // null rather than left out.
  EXPECT_TRUE(json.at("terminology_preference").is_null());
  EXPECT_EQ(settings.default_theme_id, "teacher_friendly");
  EXPECT_EQ(settings.default_packet_template_id, "modern_professional");
  // The export settings equal a default-constructed ExportSettings, so the next two checks pin
  // what that default holds.
  EXPECT_EQ(settings.default_export_settings, schemas::ExportSettings{});
  EXPECT_EQ(settings.default_export_settings.export_mode, "single_pdf");
  EXPECT_TRUE(settings.default_export_settings.show_page_numbers);
  EXPECT_EQ(settings.packet_versions, DEFAULT_PACKET_VERSION_OPTIONS);
  EXPECT_EQ(ids_of(settings.default_packet_pages), kStandardIds);
  // Only the general page list is seeded; no audience has a list of its own.
  EXPECT_TRUE(settings.default_packet_pages_by_audience.empty());
  ASSERT_EQ(settings.default_observation_checklist.size(), 10u);
  EXPECT_EQ(settings.default_observation_checklist[6], "Significant academic improvement");
  EXPECT_TRUE(settings.accommodations_teacher_note_enabled);
  EXPECT_EQ(settings.accommodations_teacher_note_title, "Teacher Responsibilities");
  EXPECT_EQ(settings.accommodations_teacher_note, DEFAULT_ACCOMMODATIONS_TEACHER_NOTE);
  EXPECT_FALSE(settings.accommodations_signature_page_enabled);
  EXPECT_EQ(settings.accommodations_signature_page_title, "Accommodations Signature Page");
  EXPECT_EQ(settings.accommodations_signature_page_note, DEFAULT_ACCOMMODATIONS_SIGNATURE_NOTE);
  EXPECT_EQ(settings.accommodations_signature_line_layout, "teacher_coach_date");
  EXPECT_EQ(settings.default_data_sheet_columns, DEFAULT_DATA_SHEET_COLUMN_DRAFTS);
  EXPECT_EQ(settings.data_sheet_templates, DEFAULT_DATA_SHEET_TEMPLATES);
  EXPECT_EQ(settings.service_area_presets, DEFAULT_SERVICE_AREA_PRESETS);
  EXPECT_EQ(settings.case_manager_profile, schemas::CaseManagerProfile{});
}

TEST(CatalogueDefaults, BuildersAnswerIndependentRecords) {
  const AppSettings pristine = _app_settings_default();
  AppSettings changed = _app_settings_default();
  // Nested fields of several kinds are changed in one result. A fresh call and the DEFAULT_ tables
  // must stay as they were, which holds only if the builders hand out copies rather than shared
  // data.
  changed.packet_versions[0].name = "Changed";
  changed.default_packet_pages[0].title = "Changed";
  changed.data_sheet_templates[0].columns[0].title = "Changed";
  changed.service_area_presets.clear();
  changed.default_observation_checklist.push_back("Changed");

  EXPECT_EQ(_app_settings_default(), pristine);
  EXPECT_EQ(DEFAULT_PACKET_VERSION_OPTIONS[0].name, "Case Manager");
  EXPECT_EQ(DEFAULT_DATA_SHEET_TEMPLATES[0].columns[0].title, "Date");
  EXPECT_EQ(DEFAULT_SERVICE_AREA_PRESETS.size(), 5u);

  auto pages = _default_packet_pages_from(DEFAULT_PACKET_PAGES);
  // The page builder is checked the same way: disabling a page in one result leaves the next
  // result enabled.
  pages[1].enabled = false;
  EXPECT_TRUE(_default_packet_pages_from(DEFAULT_PACKET_PAGES)[1].enabled);
}

TEST(CatalogueDefaults, PacketVersionsAndPagesFollowTheAudiencesAndPageTable) {
  // One packet version per audience label, in the listed order, each with its id unset.
  ASSERT_EQ(DEFAULT_PACKET_VERSION_OPTIONS.size(), AUDIENCE_LABELS.size());
  const std::vector<std::pair<std::string, std::string>> expected_versions = {
      {"case_manager", "Case Manager"},
      {"general_education", "General Education"},
      {"paraeducator", "Paraeducator"},
      {"related_services", "Related Services"},
      {"substitute", "Substitute"}};
  for (std::size_t index = 0; index < expected_versions.size(); ++index) {
    const auto& version = DEFAULT_PACKET_VERSION_OPTIONS[index];
    EXPECT_FALSE(version.id.has_value());
    EXPECT_EQ(version.audience, expected_versions[index].first);
    EXPECT_EQ(version.name, expected_versions[index].second);
  }

  const auto pages = _default_packet_pages_from(DEFAULT_PACKET_PAGES);
  // Nine pages in kStandardIds order. The spot checks pin the accommodations page as a placeholder
  // and the last page as the observations page.
  ASSERT_EQ(pages.size(), 9u);
  EXPECT_EQ(pages[2].title, "Accommodations/Modifications");
  EXPECT_EQ(pages[2].page_type, "placeholder");
  EXPECT_EQ(pages[8].title, "Observations & Notes");
  EXPECT_EQ(pages[8].page_type, "observations");
  for (std::size_t index = 0; index < pages.size(); ++index) {
    EXPECT_TRUE(pages[index].enabled);
    EXPECT_EQ(pages[index].position, static_cast<std::int64_t>(index));
    EXPECT_TRUE(pages[index].body_text.empty() && pages[index].body_html.empty());
  }
}

TEST(CatalogueDefaults, NotesPresetsAndDataSheets) {
  // Lengths catch a slip anywhere in the long texts.
  EXPECT_EQ(DEFAULT_ACCOMMODATIONS_TEACHER_NOTE.size(), 305u);
  EXPECT_EQ(DEFAULT_ACCOMMODATIONS_SIGNATURE_NOTE.size(), 171u);
  EXPECT_EQ(MINIMAL_SERVICE_AREA_COLOR, "#4B5563");
  EXPECT_EQ(DEFAULT_OBSERVATION_CHECKLIST.front(),
            "Consistently struggling despite accommodations");
  EXPECT_EQ(DEFAULT_OBSERVATION_CHECKLIST.back(), "Other observations");

  ASSERT_EQ(DEFAULT_SERVICE_AREA_PRESETS.size(), 5u);
  // The behavior preset sits at index 3 with position 3, and its optional and free-text fields
  // start empty.
  const auto& behavior = DEFAULT_SERVICE_AREA_PRESETS[3];
  EXPECT_EQ(behavior.name, "Social/Emotional/Behavioral");
  EXPECT_EQ(behavior.position, 3);
  EXPECT_FALSE(behavior.id.has_value());
  EXPECT_FALSE(behavior.minutes_per_week.has_value());
  EXPECT_TRUE(behavior.setting.empty() && behavior.notes.empty());
  EXPECT_EQ(DEFAULT_SERVICE_AREA_PRESETS[0].name, "Reading");

  ASSERT_EQ(DEFAULT_DATA_SHEET_COLUMN_DRAFTS.size(), 4u);
  EXPECT_EQ(DEFAULT_DATA_SHEET_COLUMN_DRAFTS[1].id, "trial");
  EXPECT_EQ(DEFAULT_DATA_SHEET_COLUMN_DRAFTS[1].column_type, "text");
  EXPECT_EQ(DEFAULT_DATA_SHEET_COLUMN_DRAFTS[3].column_type, "notes");
  EXPECT_EQ(DEFAULT_DATA_SHEET_COLUMN_DRAFTS[3].position, 3);
  EXPECT_FALSE(DEFAULT_DATA_SHEET_COLUMN_DRAFTS[0].width_percent.has_value());

  ASSERT_EQ(DEFAULT_DATA_SHEET_TEMPLATES.size(), 2u);
  // The first template reuses the default column drafts exactly, while the second defines its own
  // four columns, including a number-typed count column at position 2.
  const auto& probe = DEFAULT_DATA_SHEET_TEMPLATES[0];
  EXPECT_EQ(probe.id, "template_trial_probe");
  EXPECT_EQ(probe.sheet_type, "trial_count");
  EXPECT_EQ(probe.collection_schedule, "Weekly");
  EXPECT_EQ(probe.columns, DEFAULT_DATA_SHEET_COLUMN_DRAFTS);
  EXPECT_EQ(probe.template_name, "Skill Probe");
  const auto& frequency = DEFAULT_DATA_SHEET_TEMPLATES[1];
  EXPECT_EQ(frequency.id, "template_frequency");
  EXPECT_EQ(frequency.title, "Frequency Tracker");
  EXPECT_EQ(frequency.notes, "Track frequency across settings or instructional blocks.");
  EXPECT_EQ(frequency.position, 1);
  ASSERT_EQ(frequency.columns.size(), 4u);
  EXPECT_EQ(frequency.columns[1].title, "Activity / Setting");
  EXPECT_EQ(frequency.columns[2].id, "count");
  EXPECT_EQ(frequency.columns[2].column_type, "number");
  EXPECT_EQ(frequency.columns[2].position, 2);
  // Both templates share the template flags, no linked goals and one blank instance.
  for (const auto& sheet : DEFAULT_DATA_SHEET_TEMPLATES) {
    EXPECT_TRUE(sheet.is_template);
    EXPECT_FALSE(sheet.is_observation_form);
    EXPECT_TRUE(sheet.goal_ids.empty());
    EXPECT_EQ(sheet.blank_instance_count, 1);
  }
}

}  // namespace
}  // namespace vellora::services
