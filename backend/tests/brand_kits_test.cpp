// The brand kit library against its file and the logo files on disk.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <thread>

#include "common/link_free_folders.h"
#include "generators/document/base64.h"
#include "services/api_error.h"
#include "services/brand_kits.h"
#include "services/library_files.h"
#include "services/logo_files.h"
#include "support/temp_dir.h"

namespace vellora::services {
namespace {

namespace fs = std::filesystem;
using schemas::BrandKitLibraryDraft;
using schemas::BrandKitLibraryItem;
using schemas::BrandKitLogoUpload;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

std::string base64(std::string_view bytes) {
  return generators::encode_base64(bytes);
}

// Raw bytes used as the logo content of every default upload; the upload test reads them back from
// disk to show that the decoded data is written byte for byte.
const std::string kPngBytes = "\x89PNG\r\n\x1a\n";

// The filename is always "My Logo.png", whatever the content type, so the tests can show that the
// stored filename comes from the upload while the stored extension comes from the content type.
BrandKitLogoUpload upload_for(std::string kit_id, std::string kind = "cover",
                              std::string content_type = "image/png",
                              std::string data = base64(kPngBytes)) {
  BrandKitLogoUpload upload;
  upload.filename = "My Logo.png";
  upload.content_type = std::move(content_type);
  upload.data_base64 = std::move(data);
  upload.brand_kit_id = std::move(kit_id);
  upload.logo_kind = std::move(kind);
  return upload;
}

// The refusal a call makes, as "status detail".
template <class Call>
std::string refusal(Call&& call) {
  // Only ApiError is caught, so any other exception, such as the filesystem_error of a failed logo
  // write, reaches the test. A call that returns normally yields "no refusal", so a missing
  // refusal fails the comparison with a readable message.
  try {
    call();
  } catch (const services::ApiError& error) {
    return std::to_string(error.status()) + " " + error.detail();
  }
  return "no refusal";
}

// Walks the folder recursively and keeps only regular files, as paths relative to the folder, so
// empty kit folders are not counted. A folder that does not exist gives an empty list instead of
// letting the iterator throw.
std::vector<fs::path> files_under(const fs::path& folder) {
  std::vector<fs::path> found;
  if (!fs::exists(folder)) return found;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) found.push_back(entry.path().lexically_relative(folder));
  return found;
}

// Each test gets its own temporary root. The member order matters: members are initialized in
// declaration order, and paths is built from root, files from paths, and kits from files and
// paths.
class BrandKitsTest : public ::testing::Test {
 protected:
  // Only the four folders these tests touch are set; every other AppPaths field keeps its default.
  static AppPaths paths_in(const fs::path& root) {
    AppPaths paths;
    paths.app_data_dir = root / "app-data";
    paths.settings_dir = paths.app_data_dir / "settings";
    paths.templates_dir = paths.app_data_dir / "templates";
    paths.brand_kits_dir = paths.app_data_dir / "brand-kits";
    return paths;
  }

  // The library document sits in the settings folder under kBrandKitsFile; stored() and store()
  // read and overwrite it behind BrandKits, so tests can inspect it or plant malformed content.
  fs::path library_path() const { return paths.settings_dir / kBrandKitsFile; }
  nlohmann::json stored() const { return nlohmann::json::parse(read_file(library_path())); }
  void store(const nlohmann::json& document) const { write_file(library_path(), document.dump()); }

  TempDir root;
  AppPaths paths = paths_in(root.path());
  LibraryFiles files{paths.settings_dir, paths.templates_dir};
  BrandKits kits{files, paths};
};

TEST_F(BrandKitsTest, CreatingFromAnEmptyDraftFillsTheDefaultsAndStoresTheKit) {
  EXPECT_TRUE(kits.list_brand_kits().empty());
  const BrandKitLibraryItem kit = kits.create_brand_kit({});
  // The id is "brand_" plus twelve lowercase hex digits. The refusal cases rely on
  // "brand_000000000000" having this shape while matching no kit.
  EXPECT_TRUE(std::regex_match(kit.id, std::regex("brand_[0-9a-f]{12}"))) << kit.id;
  EXPECT_EQ(kit.name, "Brand Kit");
  EXPECT_EQ(kit.heading_font, "Poppins");
  EXPECT_EQ(kit.body_font, "Open Sans");
  EXPECT_EQ(kit.default_fonts, "");
  EXPECT_FALSE(kit.is_default);

  // The stored form holds the default id, empty while none is set, and the items in to_json form.
  // The items carry is_default false, because the flag is derived on read.
  EXPECT_EQ(stored(),
            (nlohmann::json{{"default_brand_kit_id", ""}, {"items", {schemas::to_json(kit)}}}));
  EXPECT_EQ(kits.list_brand_kits(), std::vector{kit});
}

TEST_F(BrandKitsTest, NamesAndFontsOfANewKit) {
  struct Case {
    std::string name, default_fonts, heading_font, body_font;
    std::string want_name, want_default, want_heading, want_body;
  };
  // Each row gives the input name and fonts, then the wanted values. The name is trimmed, and a
  // blank name becomes "Brand Kit". When only default_fonts is given, it fills both blank fonts.
  // With no default_fonts, a single given font becomes default_fonts and the other blank font
  // takes its built-in value: in row three, body "Georgia" gives default_fonts "Georgia" and
  // heading "Poppins". In the last row every value is given and each is kept.
  const std::vector<Case> cases = {
      {"  North District  ", "", "", "", "North District", "", "Poppins", "Open Sans"},
      {" \t ", "Georgia", "", "", "Brand Kit", "Georgia", "Georgia", "Georgia"},
      {"A", "", "", "Georgia", "A", "Georgia", "Poppins", "Georgia"},
      {"A", "", "Arial", "", "A", "Arial", "Arial", "Open Sans"},
      {"A", "Georgia", "Arial", "Segoe UI", "A", "Georgia", "Arial", "Segoe UI"},
  };
  for (const auto& c : cases) {
    BrandKitLibraryDraft draft;
    draft.name = c.name;
    draft.default_fonts = c.default_fonts;
    draft.heading_font = c.heading_font;
    draft.body_font = c.body_font;
    const auto kit = kits.create_brand_kit(draft);
    EXPECT_EQ(kit.name, c.want_name) << c.name;
    EXPECT_EQ(kit.default_fonts, c.want_default) << c.name;
    EXPECT_EQ(kit.heading_font, c.want_heading) << c.name;
    EXPECT_EQ(kit.body_font, c.want_body) << c.name;
  }
}

TEST_F(BrandKitsTest, EditingKeepsLogosAndFontsAndTheDefault) {
  BrandKitLibraryDraft draft;
  draft.heading_font = "Arial";
  draft.body_font = "Georgia";
  draft.default_fonts = "Georgia";
  draft.logo_relative_path = "brand-kits/x/cover-logo.png";
  draft.logo_filename = "cover.png";
  draft.watermark_logo_relative_path = "brand-kits/x/watermark-logo.svg";
  draft.watermark_logo_filename = "mark.svg";
  const auto kit = kits.create_brand_kit(draft);
  // The kit is made the default before the edit, so the test can show that an update keeps the
  // default id.
  kits.set_default_brand_kit(kit.id);

  // The edit sets only the name and school. Its blank logo and font fields do not overwrite the
  // stored ones, but its empty default_fonts does replace the stored "Georgia", as the
  // expectations below show.
  BrandKitLibraryDraft edit;
  edit.name = "  Renamed ";
  edit.school_name = "Lincoln";
  const auto edited = kits.update_brand_kit(kit.id, edit);
  EXPECT_EQ(edited.id, kit.id);
  EXPECT_EQ(edited.name, "Renamed");
  EXPECT_EQ(edited.school_name, "Lincoln");
  EXPECT_EQ(edited.logo_relative_path, kit.logo_relative_path);
  EXPECT_EQ(edited.logo_filename, kit.logo_filename);
  EXPECT_EQ(edited.watermark_logo_relative_path, kit.watermark_logo_relative_path);
  EXPECT_EQ(edited.watermark_logo_filename, kit.watermark_logo_filename);
  EXPECT_EQ(edited.heading_font, "Arial");
  EXPECT_EQ(edited.body_font, "Georgia");
  EXPECT_EQ(edited.default_fonts, "");
  EXPECT_TRUE(edited.is_default);
  EXPECT_EQ(kits.list_brand_kits(), std::vector{edited});

  // An id of the valid shape that matches no kit is refused with 404, not created.
  EXPECT_EQ(refusal([&] { kits.update_brand_kit("brand_000000000000", edit); }),
            "404 Brand Kit not found.");
}

// Five stored items: one with an undeclared key, a number, a string, a valid kit, and one whose
// name has 161 characters, one over the 160 limit. Only the valid kit lists, and it lists as the
// default because default_brand_kit_id names it.
TEST_F(BrandKitsTest, StoredItemsThatDoNotReadAsKitsAreSkippedAndDropAtTheNextWrite) {
  BrandKitLibraryItem good;
  good.id = "brand_aaaaaaaaaaaa";
  good.name = "Good";
  nlohmann::json undeclared = schemas::to_json(good);
  undeclared["id"] = "brand_bbbbbbbbbbbb";
  undeclared["best_for"] = "old key";
  nlohmann::json too_long = schemas::to_json(good);
  too_long["id"] = "brand_cccccccccccc";
  too_long["name"] = std::string(161, 'n');
  store({{"default_brand_kit_id", "brand_aaaaaaaaaaaa"},
         {"items", {undeclared, 5, "text", schemas::to_json(good), too_long}}});

  // is_default is set on read, from default_brand_kit_id, not taken from the item.
  good.is_default = true;
  EXPECT_EQ(kits.list_brand_kits(), std::vector{good});

  // A create rewrites the items from what was read, so the four unreadable entries drop. That
  // leaves the good kit plus the new one, and the default id survives the rewrite.
  kits.create_brand_kit({});
  const nlohmann::json items = stored()["items"];
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]["id"], "brand_aaaaaaaaaaaa");
  EXPECT_EQ(items[0]["is_default"], false) << "the flag is never stored";
  EXPECT_EQ(stored()["default_brand_kit_id"], "brand_aaaaaaaaaaaa");

  // A null default id still reads, and an item with only an id reads as a kit whose other fields
  // take defaults.
  store({{"default_brand_kit_id", nullptr}, {"items", nlohmann::json::array({{{"id", "x"}}})}});
  EXPECT_EQ(kits.list_brand_kits().size(), 1u);
  store({{"items", {{"id", "x"}}}});
  EXPECT_TRUE(kits.list_brand_kits().empty()) << "items that are not a list count as none";
}

TEST_F(BrandKitsTest, DefaultKitFollowsSettingAndDeleting) {
  const auto first = kits.create_brand_kit({});
  const auto second = kits.create_brand_kit({});

  // The answer is the whole list in creation order, with is_default true on the chosen kit only.
  const auto listed = kits.set_default_brand_kit(second.id);
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_FALSE(listed[0].is_default);
  EXPECT_TRUE(listed[1].is_default);
  EXPECT_EQ(refusal([&] { kits.set_default_brand_kit("brand_000000000000"); }),
            "404 Brand Kit not found.");

  // Deleting a kit other than the default leaves default_brand_kit_id alone; deleting the default
  // kit resets it to "".
  kits.delete_brand_kit(first.id);
  EXPECT_EQ(stored()["default_brand_kit_id"], second.id) << "deleting another kit keeps it";
  kits.delete_brand_kit(second.id);
  EXPECT_EQ(stored(),
            (nlohmann::json{{"default_brand_kit_id", ""}, {"items", nlohmann::json::array()}}));
  // A second delete of the same id finds nothing and is refused.
  EXPECT_EQ(refusal([&] { kits.delete_brand_kit(second.id); }), "404 Brand Kit not found.");
}

// Pushing a copy of the stored item gives two kits with one id; a single delete removes both. The
// logo file stays on disk, so deleting never cleans up the kit's folder.
TEST_F(BrandKitsTest, DeletingRemovesEveryKitOfTheIdAndKeepsItsLogos) {
  const auto kit = kits.create_brand_kit({});
  kits.upload_brand_kit_logo(upload_for(kit.id));
  nlohmann::json document = stored();
  document["items"].push_back(document["items"][0]);
  store(document);
  ASSERT_EQ(kits.list_brand_kits().size(), 2u);

  kits.delete_brand_kit(kit.id);
  EXPECT_TRUE(kits.list_brand_kits().empty());
  EXPECT_TRUE(fs::exists(paths.brand_kits_dir / kit.id / "cover-logo.png"));
}

// A duplicate gets a fresh id, the name plus " Copy", and is never the default. Its logo paths
// still point into the source's folder until the copy gets its own upload, which writes into the
// copy's folder and leaves the source's paths unchanged.
TEST_F(BrandKitsTest, DuplicateSharesLogosUntilItsOwnUpload) {
  const auto source = kits.create_brand_kit({});
  const auto with_logo = kits.upload_brand_kit_logo(upload_for(source.id));
  kits.set_default_brand_kit(source.id);

  const auto copy = kits.duplicate_brand_kit(source.id);
  EXPECT_NE(copy.id, source.id);
  EXPECT_EQ(copy.name, "Brand Kit Copy");
  EXPECT_FALSE(copy.is_default);
  EXPECT_EQ(copy.logo_relative_path, "brand-kits/" + source.id + "/cover-logo.png");

  const auto own = kits.upload_brand_kit_logo(upload_for(copy.id, "cover", "image/svg+xml"));
  EXPECT_EQ(own.logo_relative_path, "brand-kits/" + copy.id + "/cover-logo.svg");
  const auto listed = kits.list_brand_kits();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].logo_relative_path, with_logo.logo_relative_path) << "source unchanged";
  EXPECT_EQ(refusal([&] { kits.duplicate_brand_kit("brand_000000000000"); }),
            "404 Brand Kit not found.");
}

// The 160 limit counts characters, not bytes; this name has 160 characters in 170 bytes. The copy
// keeps 160 - 5 = 155 characters (150 letters and five accented ones), so " Copy" fits, and the
// cut falls between whole two-byte characters.
TEST_F(BrandKitsTest, ACopyOfALongNameStillFitsTheNameLimit) {
  schemas::BrandKitLibraryDraft draft;
  // 150 letters and ten two-byte characters: exactly the 160-character limit.
  draft.name = std::string(150, 'a') +
               "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";
  const auto source = kits.create_brand_kit(draft);
  const auto copy = kits.duplicate_brand_kit(source.id);
  // 160 characters: 150 letters, five of the accented ones, then " Copy".
  EXPECT_EQ(copy.name, std::string(150, 'a') + "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9 Copy");
  EXPECT_EQ(kits.list_brand_kits().size(), 2u);
}

// The content type is trimmed, matched without regard to case, and stripped of anything after ";",
// so " IMAGE/PNG ; x=1" picks ".png". Each upload writes cover-logo or watermark-logo plus the
// type's extension. A later upload with another extension leaves the earlier file, so after SVG,
// PNG and JPG uploads three files exist. A watermark upload switches watermark_enabled on; a cover
// upload does not.
TEST_F(BrandKitsTest, LogoUploadsWriteTheFixedNameAndSetTheKitsFields) {
  const auto kit = kits.create_brand_kit({});
  const auto svg = kits.upload_brand_kit_logo(upload_for(kit.id, "cover", "image/svg+xml"));
  EXPECT_FALSE(svg.watermark_enabled) << "a cover upload leaves the switch";
  const auto png = kits.upload_brand_kit_logo(upload_for(kit.id, "cover", " IMAGE/PNG ; x=1"));
  EXPECT_EQ(png.logo_relative_path, "brand-kits/" + kit.id + "/cover-logo.png");
  EXPECT_EQ(png.logo_filename, "My Logo.png");

  const auto mark = kits.upload_brand_kit_logo(upload_for(kit.id, "watermark", "image/jpeg"));
  EXPECT_EQ(mark.watermark_logo_relative_path, "brand-kits/" + kit.id + "/watermark-logo.jpg");
  EXPECT_EQ(mark.watermark_logo_filename, "My Logo.png");
  EXPECT_TRUE(mark.watermark_enabled);
  EXPECT_EQ(mark.logo_relative_path, png.logo_relative_path);
  EXPECT_EQ(kits.list_brand_kits(), std::vector{mark});

  const fs::path folder = paths.brand_kits_dir / kit.id;
  EXPECT_EQ(read_file(folder / "cover-logo.png"), kPngBytes);
  EXPECT_EQ(files_under(paths.brand_kits_dir).size(), 3u) << "the earlier SVG stays";
}

TEST_F(BrandKitsTest, LogoUploadRefusalsComeInOrderAndWriteNothing) {
  const auto kit = kits.create_brand_kit({});
  // Copies of the kit are stored under ids that are path fragments; the uploads below must still
  // answer 404 for them rather than build a folder from the id.
  for (const char* hostile : {"..", "../outside", "a/b", "."}) {
    nlohmann::json document = stored();
    nlohmann::json item = document["items"][0];
    item["id"] = hostile;
    document["items"].push_back(item);
    store(document);
  }
  const std::string library_before = read_file(library_path());
  // Exactly kMaxLogoBytes; one byte more is refused below, and this size is accepted at the end.
  const std::string largest(kMaxLogoBytes, 'x');

  struct Case {
    BrandKitLogoUpload upload;
    std::string want;
  };
  // The rows show the order of checks. The content type is checked first, then the base64 text,
  // then emptiness, then size, and only then the kit lookup: rows naming an unknown kit fail on an
  // earlier check. The base64 text is refused for a newline, for leading or trailing spaces, for a
  // length that is not a multiple of four (ten characters), for "=" before the end, for more than
  // two "=", and for the "-" and "_" characters.
  const std::vector<Case> cases = {
      {upload_for("brand_000000000000", "cover", "image/gif", "***"),
       "422 Logo must be a PNG, JPG, or SVG file."},
      {upload_for(kit.id, "cover", "application/octet-stream"),
       "422 Logo must be a PNG, JPG, or SVG file."},
      {upload_for("brand_000000000000", "cover", "image/png", "iVBO\nRw0K"),
       "422 Logo data is not valid base64."},
      {upload_for(kit.id, "cover", "image/png", "iVBORw0KGgo= "),
       "422 Logo data is not valid base64."},
      {upload_for(kit.id, "cover", "image/png", "    iVBORw0KGgo="),
       "422 Logo data is not valid base64."},
      {upload_for(kit.id, "cover", "image/png", "iVBORw0KGg"),
       "422 Logo data is not valid base64."},
      {upload_for(kit.id, "cover", "image/png", "iV=ORw0KGgo="),
       "422 Logo data is not valid base64."},
      {upload_for(kit.id, "cover", "image/png", "iVBORw0K===="),
       "422 Logo data is not valid base64."},
      {upload_for(kit.id, "cover", "image/png", "iVBORw0K-_=="),
       "422 Logo data is not valid base64."},
      {upload_for("brand_000000000000", "cover", "image/png", ""), "422 Logo file is empty."},
      {upload_for("brand_000000000000", "cover", "image/png", base64(largest + "x")),
       "422 Logo file must be 1.5 MB or smaller."},
      {upload_for("brand_000000000000"), "404 Brand Kit not found."},
      {upload_for(".."), "404 Brand Kit not found."},
      {upload_for("../outside", "watermark"), "404 Brand Kit not found."},
      {upload_for("a/b"), "404 Brand Kit not found."},
      {upload_for("."), "404 Brand Kit not found."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(refusal([&] { kits.upload_brand_kit_logo(c.upload); }), c.want)
        << c.upload.brand_kit_id << " " << c.upload.data_base64.substr(0, 16);
  }
  // Only the library file exists under the root, so no refused upload created a kit folder or
  // wrote a logo.
  EXPECT_TRUE(files_under(root.path()).size() == 1u) << "only the library file exists";
  EXPECT_EQ(read_file(library_path()), library_before);

  // An upload of exactly the limit is accepted and written at full size, under the path the kit
  // now records.
  const auto largest_kit =
      kits.upload_brand_kit_logo(upload_for(kit.id, "cover", "image/png", base64(largest)));
  EXPECT_EQ(fs::file_size(paths.app_data_dir / largest_kit.logo_relative_path), kMaxLogoBytes);
}

// A regular file where the kit's folder belongs makes the write throw filesystem_error, not
// ApiError. The library file is unchanged, so the logo is written before the library is saved.
TEST_F(BrandKitsTest, ALogoThatCannotBeWrittenLeavesTheLibraryUnchanged) {
  const auto kit = kits.create_brand_kit({});
  write_file(paths.brand_kits_dir / kit.id, "a file where the kit's folder belongs");
  const std::string before = read_file(library_path());
  EXPECT_THROW(kits.upload_brand_kit_logo(upload_for(kit.id)), fs::filesystem_error);
  EXPECT_EQ(read_file(library_path()), before);
}

// Eight BrandKits objects share one LibraryFiles and create ten kits each at once. The test
// requires all 80 ids in the final list: no create may be lost to another writer's overwrite, and
// no two ids may collide.
TEST_F(BrandKitsTest, ConcurrentCreatesKeepEveryKit) {
  constexpr int kWriters = 8;
  constexpr int kKitsEach = 10;
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&] {
      BrandKits own{files, paths};
      for (int k = 0; k < kKitsEach; ++k) own.create_brand_kit({});
    });
  }
  for (auto& writer : writers) writer.join();
  std::set<std::string> ids;
  for (const auto& kit : kits.list_brand_kits()) ids.insert(kit.id);
  EXPECT_EQ(ids.size(), static_cast<std::size_t>(kWriters * kKitsEach));
}

// save_logo_file joins the folder parts under brand_kits_dir and returns the path relative to
// app_data_dir, with the extension taken from the image.
TEST(LogoFiles, FoldersStayInsideTheBrandKitsFolder) {
  TempDir root;
  AppPaths paths;
  paths.app_data_dir = root.path();
  paths.brand_kits_dir = root / "brand-kits";
  const LogoImage image{"<svg/>", ".svg"};
  EXPECT_EQ(save_logo_file(paths, {kProjectLogosFolder, "p1"}, kProjectLogoName, image),
            "brand-kits/projects/p1/brand-logo.svg");
  EXPECT_EQ(read_file(root / "brand-kits" / "projects" / "p1" / "brand-logo.svg"), "<svg/>");

  // An empty name, "..", a name with a backslash, or a drive-like "c:" gives nullopt instead of a
  // path.
  for (std::string_view name : {"", "..", "x\\y", "c:"}) {
    EXPECT_EQ(save_logo_file(paths, {name}, kCoverLogoName, image), std::nullopt) << name;
  }
  // A link inside the folder is no way out either: it is refused as a link, for the sentence that
  // says so.
  set_link_free_roots({root.path()});
  fs::create_directories(root / "elsewhere");
  fs::create_directory_symlink(root / "elsewhere", root / "brand-kits" / "link");
  EXPECT_THROW(save_logo_file(paths, {"link"}, kCoverLogoName, image), LinkRefused);
  set_link_free_roots({});
  EXPECT_TRUE(fs::is_empty(root / "elsewhere"));
}

}  // namespace
}  // namespace vellora::services
