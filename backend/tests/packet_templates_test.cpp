/*
 * Tests the packet template library service against the files folder that the LibraryTest fixture
 * provides. The library combines the built-in templates of PACKET_TEMPLATE_OPTIONS with the user's
 * own templates, plus hidden built-in ids, per-template overrides and a default id, all stored in
 * the kTemplatesFile document. Each test drives the public calls (list, create, update, duplicate,
 * delete, restore and set default). It then checks what the visible and hidden listings, the
 * underscore-prefixed lookups and the stored JSON show. Checks that expect no file on disk sit
 * before any call in the same test that writes one.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "library_test_support.h"
#include "services/packet_templates.h"
#include "services/palettes.h"

namespace vellora::services {
namespace {

using schemas::PacketTemplateLibraryDraft;
using schemas::PacketTemplateLibraryItem;
using schemas::ThemePaletteDraft;
using testing::expect_refusal;

class PacketTemplatesTest : public testing::LibraryTest {
 protected:
  // Ids of the visible listing, kept in list order, because several checks compare order and not
  // just membership.
  std::vector<std::string> visible() const { return ids_of(list_template_library(files)); }
  // Reads the default from the visible listing only, so it returns an empty id once no listed item
  // carries is_default, for example when the default template itself is hidden.
  std::string default_id() const {
    for (const auto& item : list_template_library(files)) {
      if (item.is_default) return item.id;
    }
    return "";
  }
  static std::vector<std::string> ids_of(const std::vector<PacketTemplateLibraryItem>& items) {
    std::vector<std::string> ids;
    for (const auto& item : items) ids.push_back(item.id);
    return ids;
  }
  // Shipped order of the built-ins, which is the listing order expected when nothing is hidden or
  // added.
  static std::vector<std::string> builtin_ids() {
    std::vector<std::string> ids;
    for (const auto& builtin : PACKET_TEMPLATE_OPTIONS) ids.emplace_back(builtin.id);
    return ids;
  }
};

// The defaults name a known base layout and a known theme, so a refusal can only come from the
// argument a test changes.
PacketTemplateLibraryDraft draft_of(std::string name, std::string base = "modern_professional",
                                    std::string theme = "teacher_friendly") {
  PacketTemplateLibraryDraft draft;
  draft.name = std::move(name);
  draft.base_template_id = std::move(base);
  draft.theme_id = std::move(theme);
  return draft;
}

// A raw entry as it would sit in the templates file, written with store() so that it reaches the
// reader without passing the service's draft validation.
nlohmann::json stored_item(const std::string& id, const std::string& base) {
  return {{"id", id},
          {"name", "Stored"},
          {"description", "d"},
          {"page_count_hint", "Standard"},
          {"base_template_id", base}};
}

// With nothing stored, the listing shows the built-ins in shipped order, each as its own base
// layout, and only modern_professional is the default.
TEST_F(PacketTemplatesTest, WithoutAFileListsTheBuiltInTemplates) {
  const auto list = list_template_library(files);
  EXPECT_EQ(ids_of(list), builtin_ids());
  for (const auto& item : list) {
    EXPECT_EQ(item.is_default, item.id == "modern_professional") << item.id;
    EXPECT_FALSE(item.is_hidden);
    EXPECT_TRUE(item.is_builtin);
    EXPECT_EQ(item.base_template_id, item.id);
    EXPECT_EQ(item.page_count_hint, "Standard");
  }
  EXPECT_TRUE(list_hidden_template_library(files).empty());
  EXPECT_EQ(list_packet_templates(files).size(), PACKET_TEMPLATE_OPTIONS.size());
  // Listing alone must not create the templates file.
  EXPECT_FALSE(std::filesystem::exists(file_of(kTemplatesFile)));
}

TEST_F(PacketTemplatesTest, HidingMovesTheDefaultToTheNextVisibleTemplate) {
  // Deleting a built-in only hides it, which is why it can be restored at the end of this test.
  delete_template_library_item(files, "modern_professional");
  EXPECT_EQ(default_id(), "district_branding");
  const auto hidden = list_hidden_template_library(files);
  ASSERT_EQ(hidden.size(), 1u);
  EXPECT_TRUE(hidden[0].is_hidden);
  EXPECT_FALSE(hidden[0].is_default);
  // Hidden again: still no refusal.
  EXPECT_NO_THROW(delete_template_library_item(files, "modern_professional"));
  // The lookups still find a hidden template, but it cannot become the default; the refusal is the
  // same 404 that an unknown id gets.
  expect_refusal([&] { set_default_template(files, "modern_professional"); }, 404,
                 "Template not found.");
  // The lookups still find a hidden template.
  EXPECT_TRUE(_template_library_item(files, "modern_professional").has_value());

  // Restore returns the whole visible list, and the template is back in its shipped position
  // rather than appended at the end.
  const auto restored = restore_template_library_item(files, "modern_professional");
  EXPECT_EQ(ids_of(restored), builtin_ids());
}

TEST_F(PacketTemplatesTest, WithEverythingHiddenTheListIsEmptyButLookupsStillWork) {
  for (const auto& id : builtin_ids()) delete_template_library_item(files, id);
  EXPECT_TRUE(visible().empty());
  // The stored default id survives with nothing visible, and the direct lookup below still reports
  // that template as the default.
  EXPECT_EQ(stored(kTemplatesFile)["default_template_id"], "modern_professional");
  EXPECT_EQ(_packet_template_base_id(files, "modern_professional"), "modern_professional");
  const auto found = _template_library_item(files, "modern_professional");
  ASSERT_TRUE(found.has_value());
  EXPECT_TRUE(found->is_default);
  // An unknown id passes through as its own base id instead of failing.
  EXPECT_EQ(_packet_template_base_id(files, "no_such_template"), "no_such_template");
}

TEST_F(PacketTemplatesTest, RestoreWritesOnlyWhenSomethingIsHidden) {
  // Nothing is hidden yet, so restoring writes no file.
  restore_template_library_item(files, "field_notes");
  EXPECT_FALSE(std::filesystem::exists(file_of(kTemplatesFile)));
  // An unreadable file lists as the built-ins, and a restore that has nothing to bring back leaves
  // the file's bytes untouched.
  testing::write_file(file_of(kTemplatesFile), "not json");
  EXPECT_EQ(ids_of(restore_template_library_item(files, "field_notes")), builtin_ids());
  EXPECT_EQ(testing::read_file(file_of(kTemplatesFile)), "not json");

  const auto mine = create_template_library_item(files, draft_of("Mine"));
  // Restore refuses a user's template as not found; only built-in ids can be brought back.
  expect_refusal([&] { restore_template_library_item(files, mine.id); }, 404,
                 "Template not found.");
}

TEST_F(PacketTemplatesTest, DeletingTheDefaultUsersTemplate) {
  struct Case {
    bool hide_modern_professional;
    std::string expected_default;
  };
  for (const Case& c : {Case{false, "modern_professional"}, Case{true, "district_branding"}}) {
    // Removing the file returns the library to its shipped state, so each case starts fresh.
    std::filesystem::remove(file_of(kTemplatesFile));
    if (c.hide_modern_professional) delete_template_library_item(files, "modern_professional");
    const auto mine = create_template_library_item(files, draft_of("Mine"));
    set_default_template(files, mine.id);
    EXPECT_EQ(default_id(), mine.id);
    delete_template_library_item(files, mine.id);
    // When the user's default is deleted, the default moves to modern_professional, or to
    // district_branding while modern_professional is hidden.
    EXPECT_EQ(default_id(), c.expected_default);
    // A user's template is removed outright rather than hidden, so a second delete is a 404,
    // unlike a second delete of a built-in.
    expect_refusal([&] { delete_template_library_item(files, mine.id); }, 404,
                   "Template not found.");
  }
}

TEST_F(PacketTemplatesTest, StoredEntriesAreReadLeniently) {
  // Retired keys and an unknown base layout do not stop this entry from reading; its base falls
  // back to modern_professional.
  auto retired = stored_item("custom_aaaaaaaaaaaa", "no_such_layout");
  retired["cover_style"] = "old";
  retired["best_for"] = "old";
  // An undeclared key makes the whole entry unreadable, so this one never lists.
  auto undeclared = stored_item("custom_bbbbbbbbbbbb", "field_notes");
  undeclared["extra"] = 1;
  // Only the override's name applies: the id and base it carries are ignored, and its category key
  // does not block it.
  auto override_entry = stored_item("ignored", "ignored");
  override_entry["category"] = "old";
  // The empty default, the user id and the number among the hidden ids, the override for a
  // non-built-in id, and the numeric item are each dropped or replaced when read.
  store(kTemplatesFile,
        {{"default_template_id", ""},
         {"hidden_builtin_template_ids", {"signal_atlas", "custom_aaaaaaaaaaaa", 3}},
         {"overrides", {{"field_notes", override_entry}, {"custom_x", override_entry}}},
         {"items", {retired, undeclared, 5}}});

  const auto list = list_template_library(files);
  // Expected order: the built-ins minus the hidden signal_atlas, then the one readable user item.
  std::vector<std::string> expected = builtin_ids();
  std::erase(expected, "signal_atlas");
  expected.push_back("custom_aaaaaaaaaaaa");
  EXPECT_EQ(ids_of(list), expected);
  EXPECT_EQ(default_id(), "modern_professional");
  EXPECT_EQ(list.back().base_template_id, "modern_professional");
  const auto field_notes = _template_library_item(files, "field_notes");
  EXPECT_EQ(field_notes->name, "Stored");
  EXPECT_EQ(field_notes->base_template_id, "field_notes");

  // The next write stores what was read, in its current form.
  create_template_library_item(files, draft_of("New"));
  const auto document = stored(kTemplatesFile);
  // Two items remain, the rewritten retired entry and the new one; the unreadable entries are not
  // carried over.
  EXPECT_EQ(document["items"].size(), 2u);
  EXPECT_FALSE(document["items"][0].contains("cover_style"));
  EXPECT_EQ(document["items"][0]["base_template_id"], "modern_professional");
  EXPECT_EQ(document["hidden_builtin_template_ids"], nlohmann::json({"signal_atlas"}));
  EXPECT_EQ(document["default_template_id"], "modern_professional");
}

// Both create and update must refuse an unknown base layout with 422, and likewise an unknown
// theme.
TEST_F(PacketTemplatesTest, CreatingAndEditingCheckTheDraft) {
  using Call = std::function<void(const PacketTemplateLibraryDraft&)>;
  const std::vector<Call> calls = {
      [&](const auto& draft) { create_template_library_item(files, draft); },
      [&](const auto& draft) { update_template_library_item(files, "field_notes", draft); },
  };
  for (const auto& call : calls) {
    expect_refusal([&] { call(draft_of("x", "nope")); }, 422, "Unknown base packet template.");
    expect_refusal([&] { call(draft_of("x", "modern_professional", "palette_gone")); }, 422,
                   "Unknown packet theme.");
  }
  // Refused drafts write nothing.
  EXPECT_FALSE(std::filesystem::exists(file_of(kTemplatesFile)));
  expect_refusal([&] { update_template_library_item(files, "custom_000000000000", draft_of("x")); },
                 404, "Template not found.");

  // A blank name gets the default name and description; the id is generated with the custom_
  // prefix, and the template is appended after the built-ins.
  const auto created = create_template_library_item(files, draft_of("  ", "field_notes"));
  EXPECT_TRUE(testing::is_library_id(created.id, "custom_")) << created.id;
  EXPECT_EQ(created.name, "Custom Template");
  EXPECT_EQ(created.description, "Custom packet template.");
  EXPECT_EQ(created.base_template_id, "field_notes");
  EXPECT_EQ(ids_of(list_template_library(files)).back(), created.id);

  // The name is trimmed, and a user's template takes the new draft's base layout, here draft_of's
  // modern_professional.
  const auto edited = update_template_library_item(files, created.id, draft_of(" Renamed "));
  EXPECT_EQ(edited.id, created.id);
  EXPECT_EQ(edited.name, "Renamed");
  EXPECT_EQ(edited.base_template_id, "modern_professional");
}

TEST_F(PacketTemplatesTest, EditingABuiltInTemplateKeepsItsLayoutAndHiddenState) {
  // Hidden first, so the edit is checked against a hidden entry.
  delete_template_library_item(files, "alpine_photo");
  auto draft = draft_of("", "field_notes", "minimal");
  draft.customization.primary_color = "#000002";
  const auto edited = update_template_library_item(files, "alpine_photo", draft);
  EXPECT_EQ(edited.id, "alpine_photo");
  // A built-in keeps its own id and layout whatever base the draft names.
  EXPECT_EQ(edited.base_template_id, "alpine_photo");
  // A blank name falls back to that of the draft's base layout.
  EXPECT_EQ(edited.name, "Field Notes");
  EXPECT_FALSE(edited.is_hidden);
  // The edit does not unhide it: the hidden listing still has one entry, now carrying the draft's
  // theme.
  const auto hidden = list_hidden_template_library(files);
  ASSERT_EQ(hidden.size(), 1u);
  EXPECT_EQ(hidden[0].theme_id, "minimal");
  EXPECT_EQ(_customization_for_template(files, "alpine_photo")->primary_color, "#000002");
  // Restoring brings back the edited template.
  restore_template_library_item(files, "alpine_photo");
  EXPECT_EQ(_template_library_item(files, "alpine_photo")->name, "Field Notes");
}

TEST_F(PacketTemplatesTest, DuplicatesAreUsersTemplates) {
  // Duplicating a built-in produces a user's template that is neither built-in nor default, with
  // the source as its base and theme.
  const auto copy = duplicate_template_library_item(files, "signal_atlas");
  EXPECT_TRUE(testing::is_library_id(copy.id, "custom_")) << copy.id;
  EXPECT_EQ(copy.name, "Signal Copy");
  EXPECT_EQ(copy.base_template_id, "signal_atlas");
  EXPECT_EQ(copy.theme_id, "signal_atlas");
  EXPECT_FALSE(copy.is_builtin);
  EXPECT_FALSE(copy.is_default);
  // Comparing through to_json makes every field, not just the id, match the entry appended to the
  // listing.
  EXPECT_EQ(schemas::to_json(list_template_library(files).back()), schemas::to_json(copy));

  const auto second = duplicate_template_library_item(files, copy.id);
  // Duplicating a copy appends another " Copy" and gets a new id.
  EXPECT_EQ(second.name, "Signal Copy Copy");
  EXPECT_NE(second.id, copy.id);
  expect_refusal([&] { duplicate_template_library_item(files, "custom_000000000000"); }, 404,
                 "Template not found.");
}

TEST_F(PacketTemplatesTest, TemplatesImposeTheirColoursWhereTheyHaveTheirOwn) {
  auto draft = draft_of("Mine");
  draft.customization.primary_color = "#000003";
  const auto mine = create_template_library_item(files, draft);

  struct Case {
    std::string template_id;
    std::optional<std::string> primary;
  };
  // field_notes and signal_atlas carry fixed colours, the user's template carries its own, and the
  // other two built-ins and an unknown id carry none.
  for (const Case& c : std::vector<Case>{{"field_notes", "#274c3b"},
                                         {"signal_atlas", "#102a43"},
                                         {mine.id, "#000003"},
                                         {"modern_professional", std::nullopt},
                                         {"district_branding", std::nullopt},
                                         {"no_such_template", std::nullopt}}) {
    const auto customization = _customization_for_template(files, c.template_id);
    EXPECT_EQ(customization ? std::optional(customization->primary_color) : std::nullopt, c.primary)
        << c.template_id;
  }
  // The user's template keeps draft_of's default base layout.
  EXPECT_EQ(_packet_template_base_id(files, mine.id), "modern_professional");

  // Templates without fixed colours show their palette's, edits of it included.
  ThemePaletteDraft palette;
  palette.customization.primary_color = "#000004";
  update_theme_palette(files, "district_colors", palette);
  // The edit of district_colors shows in district_branding's listed colours, because that template
  // has no fixed colours of its own.
  EXPECT_EQ(_template_library_item(files, "district_branding")->customization.primary_color,
            "#000004");
}

TEST_F(PacketTemplatesTest, ConcurrentCreatesKeepEveryTemplate) {
  constexpr int kThreads = 8;
  constexpr int kCreatesEach = 5;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // Eight threads each create five templates at once through the same files folder.
    threads.emplace_back([&] {
      for (int i = 0; i < kCreatesEach; ++i) create_template_library_item(files, draft_of("T"));
    });
  }
  for (auto& thread : threads) thread.join();
  const auto ids = visible();
  // Counting distinct ids means a lost write or a repeated id would both show up as a shortfall
  // from the built-ins plus forty.
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(),
            PACKET_TEMPLATE_OPTIONS.size() + kThreads * kCreatesEach);
}

}  // namespace
}  // namespace vellora::services
