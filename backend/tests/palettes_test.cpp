/*
 * Tests the theme palette service. The service covers the built-in palettes of THEME_OPTIONS,
 * edits to them stored as overrides, deleted built-in ids, and the user's own palettes, all kept
 * in the kThemesFile document. Tests either seed that document raw through store() or use the
 * public create, update and delete calls. They then compare list_themes, the underscore-prefixed
 * resolvers and the stored JSON. listed_colors turns a listing's string map of colours back into a
 * ThemeCustomization so colours can be checked field by field.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <thread>

#include "library_test_support.h"
#include "service_rules/catalogue.h"
#include "services/palettes.h"

namespace vellora::services {
namespace {

using schemas::ThemeCustomization;
using schemas::ThemeOption;
using schemas::ThemePaletteDraft;
using testing::expect_refusal;

class PalettesTest : public testing::LibraryTest {
 protected:
  std::vector<std::string> listed_ids() const {
    std::vector<std::string> ids;
    for (const auto& palette : list_themes(files)) ids.push_back(palette.id);
    return ids;
  }
  // Rebuilds the typed customization from the listed key-value map by way of a JSON object; an id
  // that is not listed throws, so the test fails instead of comparing empty colours.
  ThemeCustomization listed_colors(const std::string& id) const {
    for (const auto& palette : list_themes(files)) {
      if (palette.id == id) {
        nlohmann::json object = nlohmann::json::object();
        for (const auto& [key, value] : palette.default_customization) object[key] = value;
        return schemas::parse_stored<ThemeCustomization>(object);
      }
    }
    throw std::runtime_error("not listed: " + id);
  }
};

// The description defaults to blank and the category to Custom, so tests can see which blank
// fields the service fills in.
ThemePaletteDraft draft_of(std::string name, std::string description = "",
                           std::string category = "Custom") {
  ThemePaletteDraft draft;
  draft.name = std::move(name);
  draft.description = std::move(description);
  draft.category = std::move(category);
  return draft;
}

// Copies both sides into a std::map so they compare as ordered pairs and gtest can print any
// mismatch.
std::map<std::string, std::string> as_map(const schemas::TextMap<std::string>& colors) {
  return {colors.begin(), colors.end()};
}

// A minimal raw palette entry for seeding the file directly with store().
nlohmann::json palette_json(const std::string& id, const std::string& name) {
  return {{"id", id}, {"name", name}, {"description", "d"}};
}

TEST_F(PalettesTest, WithoutAFileListsTheBuiltInPalettesWithTheirDerivedColours) {
  std::vector<std::string> expected;
  for (const auto& builtin : THEME_OPTIONS) expected.emplace_back(builtin.id);
  EXPECT_EQ(listed_ids(), expected);
  // Reading alone marks every listed palette as built-in and creates no file.
  for (const auto& palette : list_themes(files)) EXPECT_TRUE(palette.is_builtin) << palette.id;
  EXPECT_FALSE(std::filesystem::exists(file_of(kThemesFile)));

  const auto teacher = listed_colors("teacher_friendly");
  EXPECT_EQ(teacher.primary_color, "#0f2d55");
  EXPECT_EQ(teacher.secondary_color, "#27b8b2");
  EXPECT_EQ(teacher.accent_color, "#ef7900");
  EXPECT_EQ(teacher.background_color, "#f3f7fc");
  EXPECT_EQ(teacher.card_color, "#ffffff");
  EXPECT_EQ(teacher.text_color, "#12213a");
  // The expected service area colours are the defaults with three areas replaced by
  // teacher_friendly's own.
  auto expected_areas = schemas::default_service_area_colors();
  expected_areas["Reading"] = "#1f6fb8";
  expected_areas["Written Expression"] = "#73b85a";
  expected_areas["Speech/Language"] = "#7d66b7";
  EXPECT_EQ(as_map(teacher.service_area_colors), as_map(expected_areas));

  const auto minimal = listed_colors("minimal");
  EXPECT_EQ(minimal.primary_color, "#111827");
  EXPECT_EQ(minimal.secondary_color, "#4b5563");
  EXPECT_EQ(minimal.accent_color, "#111827");
  EXPECT_EQ(minimal.background_color, "#ffffff");
  EXPECT_EQ(minimal.text_color, "#111827");
  EXPECT_EQ(minimal.service_area_colors.size(), 7u);
  // Every one of minimal's service areas takes the same grey.
  for (const auto& [area, color] : minimal.service_area_colors) EXPECT_EQ(color, "#4B5563");

  // A set with a card token keeps it; other ids take the fallback set.
  EXPECT_EQ(listed_colors("field_notes").card_color, "#fffdf8");
  // The fallback set's primary is the same as teacher_friendly's listed primary above.
  EXPECT_EQ(_customization_from_tokens(files, "palette_unknown").primary_color, "#0f2d55");
}

TEST_F(PalettesTest, ReadsOnlyWhatValidatesAndKeepsTheRest) {
  // An undeclared key makes the entry unreadable, so palette_bad never lists.
  auto undeclared = palette_json("palette_bad", "Bad");
  undeclared["extra"] = true;
  // The stored is_builtin flag is overridden: this user's entry lists with is_builtin false.
  auto claims_builtin = palette_json("palette_mine", "Mine");
  claims_builtin["is_builtin"] = true;
  // Of the stored deletions only field_notes takes effect. The signal_atlas override applies its
  // name under the built-in id, while the overrides for not_builtin and modern, which are not
  // listed palettes, are ignored. The string item is dropped.
  store(kThemesFile,
        {{"deleted_builtin_theme_ids", {"minimal", "field_notes", 7, "nope"}},
         {"overrides",
          {{"signal_atlas", palette_json("ignored", "Signal Edited")},
           {"not_builtin", palette_json("not_builtin", "Stray")},
           {"modern", palette_json("modern", "Token set only")}}},
         {"items", {undeclared, claims_builtin, "text", palette_json("palette_two", "Two")}}});

  const auto list = list_themes(files);
  std::vector<std::string> ids;
  for (const auto& palette : list) ids.push_back(palette.id);
  // Minimal cannot be deleted, so a stored deletion of it is ignored.
  EXPECT_EQ(std::ranges::count(ids, "minimal"), 1);
  EXPECT_EQ(std::ranges::count(ids, "field_notes"), 0);
  EXPECT_EQ(std::ranges::count(ids, "not_builtin"), 0);
  EXPECT_EQ(std::ranges::count(ids, "modern"), 0);
  // The readable user entries follow the built-ins in stored order.
  EXPECT_EQ(ids.back(), "palette_two");
  EXPECT_EQ(ids[ids.size() - 2], "palette_mine");
  EXPECT_FALSE(list[ids.size() - 2].is_builtin);
  const auto signal = std::ranges::find(list, std::string("signal_atlas"), &ThemeOption::id);
  ASSERT_NE(signal, list.end());
  EXPECT_EQ(signal->name, "Signal Edited");
  EXPECT_TRUE(signal->is_builtin);

  // A change of the user's palettes copies the other keys as stored, unreadable entries too.
  create_theme_palette(files, {});
  auto document = stored(kThemesFile);
  EXPECT_TRUE(document["overrides"].contains("not_builtin"));
  // All four stored deletions survive, the ignored ones included, because only the items key is
  // rebuilt.
  EXPECT_EQ(document["deleted_builtin_theme_ids"].size(), 4u);
  // Three items: palette_mine, palette_two and the new palette.
  EXPECT_EQ(document["items"].size(), 3u) << "the unreadable items are gone";

  // A change of a built-in palette rebuilds everything from what reads as valid.
  update_theme_palette(files, "minimal", {});
  document = stored(kThemesFile);
  // Only the deletion that reads as valid is written back.
  EXPECT_EQ(document["deleted_builtin_theme_ids"], nlohmann::json({"field_notes"}));
  EXPECT_FALSE(document["overrides"].contains("not_builtin"));
  // The override is written under its key's id, replacing the stored "ignored".
  EXPECT_EQ(document["overrides"]["signal_atlas"]["id"], "signal_atlas");
  EXPECT_EQ(document["items"][0]["is_builtin"], false);
}

// Ids are trimmed before lookup, and an empty, absent or unknown id resolves to the fallback
// palette.
TEST_F(PalettesTest, ResolvesIdsToAListedPalette) {
  struct Case {
    std::optional<std::string_view> given;
    std::string expected;
  };
  for (const Case& c : std::vector<Case>{{"  field_notes ", "field_notes"},
                                         {"field_notes", "field_notes"},
                                         {"", "teacher_friendly"},
                                         {std::nullopt, "teacher_friendly"},
                                         {"palette_gone", "teacher_friendly"}}) {
    EXPECT_EQ(_resolve_theme_id(files, c.given), c.expected) << c.given.value_or("(absent)");
  }
  EXPECT_TRUE(_theme_exists(files, "field_notes"));
  // _theme_exists does not trim, so a padded id is not found here even though it resolves above.
  EXPECT_FALSE(_theme_exists(files, " field_notes"));

  delete_theme_palette(files, "teacher_friendly");
  EXPECT_EQ(listed_ids().front(), "minimal");
  // With teacher_friendly deleted, minimal is listed first and becomes the fallback; in both
  // states the fallback is the first listed palette.
  EXPECT_EQ(_fallback_theme_id(files), "minimal");
  EXPECT_EQ(_resolve_theme_id(files, ""), "minimal");
  // The deleted id itself now resolves to the fallback.
  EXPECT_EQ(_resolve_theme_id(files, "teacher_friendly"), "minimal");
}

TEST_F(PalettesTest, RefusesWhatCannotBeChanged) {
  update_theme_palette(files, "minimal", draft_of("Plain"));
  expect_refusal([&] { delete_theme_palette(files, "minimal"); }, 409,
                 "The Minimal palette cannot be deleted.");
  // Index 1 is minimal, after teacher_friendly: the edit took effect even though deleting minimal
  // is refused.
  EXPECT_EQ(list_themes(files)[1].name, "Plain");

  delete_theme_palette(files, "district_colors");
  // After its deletion a built-in acts like an unknown id: both update and delete get 404.
  expect_refusal([&] { delete_theme_palette(files, "district_colors"); }, 404,
                 "Palette not found.");
  expect_refusal([&] { update_theme_palette(files, "district_colors", {}); }, 404,
                 "Palette not found.");
  expect_refusal([&] { update_theme_palette(files, "palette_000000000000", {}); }, 404,
                 "Palette not found.");
  expect_refusal([&] { delete_theme_palette(files, "palette_000000000000"); }, 404,
                 "Palette not found.");
}

TEST_F(PalettesTest, EditsOfABuiltInPaletteStartFromTheShippedRecord) {
  // The name is trimmed, and the blank category keeps the shipped Professional category rather
  // than storing an empty one.
  auto draft = draft_of(" Ocean ", "Edited", "");
  draft.customization.primary_color = "#000001";
  auto edited = update_theme_palette(files, "teacher_friendly", draft);
  EXPECT_EQ(edited.name, "Ocean");
  EXPECT_EQ(edited.category, "Professional");
  EXPECT_TRUE(edited.is_builtin);
  EXPECT_EQ(_customization_from_tokens(files, "teacher_friendly").primary_color, "#000001");

  // The blank name and description fall back to the shipped ones, not to the earlier Ocean and
  // Edited, because each edit starts from the shipped record.
  auto restored = update_theme_palette(files, "teacher_friendly", draft_of("  "));
  EXPECT_EQ(restored.name, "Teacher Friendly");
  EXPECT_EQ(restored.description, "Polished blue, teal, green, purple, and orange packet theme.");
  EXPECT_EQ(list_themes(files).front(), restored);

  // Deleting discards the edit.
  delete_theme_palette(files, "teacher_friendly");
  EXPECT_FALSE(stored(kThemesFile)["overrides"].contains("teacher_friendly"));
}

TEST_F(PalettesTest, UsersPalettesAreCreatedEditedAndDeleted) {
  // All-blank text fields are replaced by the defaults checked below, and the blank category
  // becomes Custom.
  auto draft = draft_of("  ", " ", " ");
  draft.customization.primary_color = "#123456";
  const auto created = create_theme_palette(files, draft);
  EXPECT_TRUE(testing::is_library_id(created.id, "palette_")) << created.id;
  EXPECT_EQ(created.name, "Custom Palette");
  EXPECT_EQ(created.description, "Custom district color palette.");
  EXPECT_EQ(created.category, "Custom");
  EXPECT_FALSE(created.is_builtin);
  // A new palette is appended after the built-ins, and its colours are readable through the token
  // lookup.
  EXPECT_EQ(list_themes(files).back(), created);
  EXPECT_EQ(_customization_from_tokens(files, created.id).primary_color, "#123456");

  const auto renamed = update_theme_palette(files, created.id, draft_of(" Mine "));
  EXPECT_EQ(renamed.id, created.id);
  EXPECT_EQ(renamed.name, "Mine");
  // The Custom category comes from draft_of's default argument.
  EXPECT_EQ(renamed.category, "Custom");

  delete_theme_palette(files, created.id);
  // Deleting a user's palette removes it outright, leaving only the built-ins.
  EXPECT_EQ(list_themes(files).size(), THEME_OPTIONS.size());
}

TEST_F(PalettesTest, ConcurrentCreatesKeepEveryPalette) {
  constexpr int kThreads = 8;
  constexpr int kCreatesEach = 5;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kCreatesEach; ++i) create_theme_palette(files, {});
    });
  }
  for (auto& thread : threads) thread.join();
  std::set<std::string> ids;
  for (const auto& palette : list_themes(files)) {
    if (!palette.is_builtin) ids.insert(palette.id);
  }
  // Only user palettes are counted; forty distinct ids means no create was lost and no id was
  // repeated.
  EXPECT_EQ(ids.size(), static_cast<std::size_t>(kThreads * kCreatesEach));
}

}  // namespace
}  // namespace vellora::services
