/*
 * Tests how service area names map to colour keys, icon keys, domain classes and letters, and how
 * an icon colour is chosen from defaults, customized colours and the theme. It checks that SVG
 * icon files are cleaned and recoloured into source text, base64 data URIs and img tags, and that
 * unreadable files give empty text. PacketIconLibrary reads icons from an assets folder: a service
 * icon falls back to the "other" icon and then to the area's letter, the cover icon is read once,
 * page icons are read on each call, and service icon markup is cached with a least-recently-used
 * limit across threads. Each test icon carries its own id, so decoding the data URI shows which
 * file or cached copy supplied the markup.
 */
#include "generators/document/packet_icons.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "generators/document/base64.h"
#include "generators/document/packet_icon_library.h"
#include "support/temp_dir.h"

namespace vellora::generators {
namespace {

using testing::TempDir;
using testing::write_file;

// Start of every img tag the icon functions write, with the class attribute value following
// directly.
constexpr std::string_view kImgPrefix = "<img class=\"";
constexpr std::string_view kDataUriPrefix = "data:image/svg+xml;base64,";

// The four results follow separate rules, traced here: matching ignores case ("MATH"); the letter
// follows the domain class (blue R, green W, purple S); colour rules test reading before writing
// while icon rules test writing first, so "Reading & Writing" has colour key Reading but the
// written-expression icon; abbreviations such as "S/E/B" or "Shi" reach only a colour key, and
// their icon stays "other".
TEST(ServiceAreaNames, ColourKeyIconClassAndLetterFollowTheirOwnRuleOrders) {
  struct Case {
    const char* name;
    const char* color_key;
    const char* icon;
    const char* domain_class;
    const char* letter;
  };
  const Case cases[] = {
      {"Mathematics", "Math", "math", "blue", "R"},
      {"MATH", "Math", "math", "blue", "R"},
      {"Reading Comprehension", "Reading", "reading", "blue", "R"},
      {"Written Expression", "Written Expression", "written-expression", "green", "W"},
      {"Social/Emotional/Behavioral", "S/E/B", "s-e-b", "blue", "R"},
      {"Self-Help/Independence", "SH/I", "sh-i", "blue", "R"},
      {"Independent Living", "SH/I", "sh-i", "blue", "R"},
      {"Communication", "Communication", "communication", "purple", "S"},
      {"Speech/Language", "Speech/Language", "speech-lang", "purple", "S"},
      // Colour and icon rules run in different orders; abbreviations name only a colour.
      {"Speech and Communication", "Communication", "speech-lang", "purple", "S"},
      {"Reading & Writing", "Reading", "written-expression", "green", "W"},
      {"Self-regulation & Reading", "Reading", "sh-i", "blue", "R"},
      {"S/E/B", "S/E/B", "other", "blue", "R"},
      {"  s.e.b ", "S/E/B", "other", "blue", "R"},
      {"SH/I", "SH/I", "other", "blue", "R"},
      {"Shi", "SH/I", "other", "blue", "R"},
      {"Adaptive PE", "Adaptive PE", "other", "blue", "R"},
      {"", "", "other", "blue", "R"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(_service_area_color_key(c.name), c.color_key) << c.name;
    EXPECT_EQ(_service_icon_key(c.name), c.icon) << c.name;
    EXPECT_EQ(_domain_class(c.name), c.domain_class) << c.name;
    EXPECT_EQ(_service_symbol(c.name), c.letter) << c.name;
  }
}

// Wraps a name-to-colour map into a customization that sets only the service area colours.
schemas::ThemeCustomization customization_with(schemas::TextMap<std::string> colors) {
  schemas::ThemeCustomization customization;
  customization.service_area_colors = std::move(colors);
  return customization;
}

// Traced colours: with no customization, Math is #22C55E, speech #6366F1, and other areas #2563EB,
// and "teacher_friendly" changes none of these. An alias such as "Speech-Language" colours every
// name of that key, while Writing keeps its #8B5CF6. An exact name matches only as written, so
// "adaptive pe" and "Math Lab 2" fall back. With an empty colour under "Written Expression",
// Writing gets #2563EB. The minimal theme always gives #4B5563.
TEST(ServiceAreaColors, DefaultsCustomizationAliasesAndTheMinimalPalette) {
  const std::optional<schemas::ThemeCustomization> none;
  const std::optional<schemas::ThemeCustomization> aliases =
      customization_with({{"Speech-Language", "#111111"},
                          {"Social/Emotional/Behavioral", "#222222"},
                          {"Self-Help/Independence", "#333333"}});
  const std::optional<schemas::ThemeCustomization> exact =
      customization_with({{"Adaptive PE", "#444444"},
                          {"Math Lab", "#555555"},
                          {"Written Expression", ""},
                          {"Communication", "#666666"}});
  struct Case {
    const char* name;
    // A reference, so each case points at one of the three optionals above, which outlive the
    // array.
    const std::optional<schemas::ThemeCustomization>& customization;
    const char* theme_id;
    const char* color;
  };
  const Case cases[] = {
      {"Math", none, "", "#22C55E"},
      {"Mathematics", none, "", "#22C55E"},
      {"Speech therapy", none, "", "#6366F1"},
      {"Adaptive PE", none, "", "#2563EB"},
      {"Math", none, "teacher_friendly", "#22C55E"},
      // Each alias colours every area of its colour key; keys it does not hold keep defaults.
      {"Speech therapy", aliases, "", "#111111"},
      {"Speech/Language", aliases, "", "#111111"},
      {"Behavior", aliases, "", "#222222"},
      {"Independence", aliases, "", "#333333"},
      {"Writing", aliases, "", "#8B5CF6"},
      // The exact name wins over the colour key; an empty colour counts as none.
      {"Adaptive PE", exact, "", "#444444"},
      {"adaptive pe", exact, "", "#2563EB"},
      {"Math Lab", exact, "", "#555555"},
      {"Math Lab 2", exact, "", "#22C55E"},
      {"Writing", exact, "", "#2563EB"},
      {"Communication skills", exact, "", "#666666"},
      // The minimal palette overrides everything.
      {"Math", none, "minimal", "#4B5563"},
      {"Adaptive PE", exact, "minimal", "#4B5563"},
      {"Speech therapy", aliases, "minimal", "#4B5563"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(_service_area_icon_color(c.name, c.customization, c.theme_id), c.color)
        << c.name << " " << c.theme_id;
    EXPECT_EQ(_service_area_icon_style(c.name, c.customization, c.theme_id),
              "background-color: " + std::string(c.color) + ";");
  }
}

// Checks the data URI prefix and decodes the rest; a failed decode returns "not Base64", which
// makes the later comparison fail visibly.
std::string decoded_data_uri(std::string_view uri) {
  EXPECT_EQ(uri.substr(0, kDataUriPrefix.size()), kDataUriPrefix);
  return decode_base64(uri.substr(kDataUriPrefix.size())).value_or("not Base64");
}

// The SVG text inside an <img> or background declaration written by the icon functions.
std::string svg_inside(std::string_view markup) {
  // The markup appears either as src="…" in an img tag or as url(…) in a background declaration,
  // so the URI ends at the first quote or closing parenthesis; with no data URI the result is
  // empty.
  const std::size_t start = markup.find(kDataUriPrefix);
  if (start == std::string_view::npos) return {};
  const std::size_t end = markup.find_first_of("\")", start);
  return decoded_data_uri(markup.substr(start, end - start));
}

// Fixture with an XML declaration, a doctype, a script tag in mixed case, a cls-1 style rule, and
// shapes whose own colours and sizes come in both quote styles and in upper and lower case.
constexpr std::string_view kFixtureSvg =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!doctype svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"svg11.dtd\">\n"
    "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
    "width=\"48\" height=\"48\" viewBox=\"0 0 48 48\">\n"
    "<ScRiPt type=\"text/javascript\">\n  alert(1)\n</sCrIpT>\n"
    "<defs><style>.cls-1{fill:#fff}</style></defs>\n"
    "<path fill=\"#FF0000\" stroke=\"#00ff00\" stroke-width=\"2\" d=\"M0 0h48v48z\"/>\n"
    "<circle class=\"cls-1\" FILL=\"NONE\" Stroke='None' cx=\"24\" cy=\"24\" r=\"8\"/>\n"
    "<rect fill='blue' width=\"10\" height=\"10\"/>\n"
    "</svg>\n\n";

// Traced result: the declaration, doctype and script are removed, leaving their newlines ("\n\n");
// lower-case fill and stroke, and the rect's width and height, are removed, but the circle's
// upper-case FILL and Stroke stay; trailing blank lines go; the root loses width and height and
// gains preserveAspectRatio plus the given colour as fill and color.
TEST(SvgIcons, CleaningRemovesDeclarationsScriptsSizesAndOwnColours) {
  TempDir folder;
  write_file(folder / "icon.svg", std::string(kFixtureSvg));
  const std::string shapes = "path,polygon,polyline,rect,circle,ellipse,line";
  const std::string expected_body =
      "\n\n<defs><style>.cls-1{fill:#fff}</style></defs>\n"
      "<path stroke-width=\"2\" d=\"M0 0h48v48z\"/>\n"
      "<circle class=\"cls-1\" FILL=\"NONE\" Stroke='None' cx=\"24\" cy=\"24\" r=\"8\"/>\n"
      "<rect/>\n"
      "</svg>";
  const std::string root =
      "<svg preserveAspectRatio=\"xMidYMid meet\" fill=\"#ffffff\" color=\"#ffffff\" "
      "xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
      "viewBox=\"0 0 48 48\">";
  // The CSS "i" flag matches "none" in any case, so only strokes that are really drawn get the
  // colour.
  const std::string stroke_rule = "[stroke]:not([stroke=\"none\" i]){stroke:#ffffff !important;}";
  // By default shapes of class cls-1 are left out of the fill and given fill none; passing false
  // fills every shape type alike.
  EXPECT_EQ(_svg_icon_source(folder / "icon.svg", "#ffffff"),
            root +
                "<style>path:not(.cls-1),polygon:not(.cls-1),polyline:not(.cls-1),"
                "rect:not(.cls-1),circle:not(.cls-1),ellipse:not(.cls-1),line:not(.cls-1)"
                "{fill:#ffffff !important;}" +
                stroke_rule + ".cls-1{fill:none !important;}</style>" + expected_body);
  EXPECT_EQ(_svg_icon_source(folder / "icon.svg", "#ffffff", false),
            root + "<style>" + shapes + "{fill:#ffffff !important;}" + stroke_rule + "</style>" +
                expected_body);
}

// The data URI decodes back to exactly the source text, and the img tag puts the classes, that URI
// and an empty alt in that order.
TEST(SvgIcons, ImagesCarryTheCleanedTextAsBase64AndUnreadableFilesGiveNothing) {
  TempDir folder;
  write_file(folder / "icon.svg", "<svg viewBox=\"0 0 1 1\"><path d=\"M0 0\"/></svg>");
  const std::string source = _svg_icon_source(folder / "icon.svg", "#0f2d55");
  const std::string uri = _svg_icon_data_uri(folder / "icon.svg", "#0f2d55");
  EXPECT_EQ(decoded_data_uri(uri), source);
  EXPECT_EQ(_svg_icon_img(folder / "icon.svg", "a b", "#0f2d55"),
            "<img class=\"a b\" src=\"" + uri + "\" alt=\"\">");

  // A missing file and a folder both count as unreadable, so all three functions give an empty
  // string.
  for (const auto& unreadable : {folder / "missing.svg", folder.path()}) {
    EXPECT_EQ(_svg_icon_source(unreadable, "#fff"), "");
    EXPECT_EQ(_svg_icon_data_uri(unreadable, "#fff"), "");
    EXPECT_EQ(_svg_icon_img(unreadable, "c", "#fff"), "");
  }
  // The lone 0xE9 byte is not valid UTF-8, and that case throws instead of giving empty text.
  write_file(folder / "latin1.svg", "<svg><title>caf\xE9</title></svg>");
  EXPECT_THROW(_svg_icon_source(folder / "latin1.svg", "#fff"), std::runtime_error);
}

// An assets folder with an icon file per name, each marked with its own id.
class IconAssets {
 public:
  // Writes the cover icon, eight service icons and two page icons, each file marked with its key
  // as its id.
  IconAssets() {
    write_icon("cover-icon/cover.svg", "cover");
    for (const char* key : {"math", "reading", "written-expression", "speech-lang", "communication",
                            "s-e-b", "sh-i", "other"})
      write_icon(std::string("service-icons/") + key + ".svg", key);
    for (const char* key : {"at-a-glance", "goal-summary"})
      write_icon(std::string("page-icons/") + key + ".svg", key);
  }
  // Rewriting a file with a new id is how the tests tell a fresh read from cached markup.
  void write_icon(const std::string& relative, const std::string& id) {
    std::filesystem::create_directories((folder_ / relative).parent_path());
    write_file(folder_ / relative,
               "<svg id=\"" + id + "\" viewBox=\"0 0 24 24\"><path d=\"M0 0\"/></svg>");
  }
  void remove(const std::string& relative) { std::filesystem::remove(folder_ / relative); }
  const std::filesystem::path& path() const { return folder_.path(); }

 private:
  TempDir folder_;
};

// Requires the whole tag shape: exactly these classes, a data URI source and the closing empty
// alt.
bool is_img_with_classes(std::string_view markup, std::string_view classes) {
  return markup.starts_with(std::string(kImgPrefix) + std::string(classes) + "\" src=\"" +
                            std::string(kDataUriPrefix)) &&
         markup.ends_with("\" alt=\"\">");
}

// Decodes the embedded SVG and looks for the id the file was written with.
bool shows_icon(std::string_view markup, std::string_view id) {
  return svg_inside(markup).find("id=\"" + std::string(id) + "\"") != std::string::npos;
}

// The library must fall back from the area's own icon to "other.svg" and then to the letter, and
// each step builds a fresh library after the removal. The background form gives an empty string
// rather than a letter, while icons that still exist, such as written-expression, are still shown.
TEST(PacketIconLibrary, ServiceIconsFallBackToTheOtherIconThenToTheLetter) {
  IconAssets assets;
  PacketIconLibrary library(assets.path());
  const std::string reading = library.service_icon_img("Reading", "service-icon-img", "#ffffff");
  EXPECT_TRUE(is_img_with_classes(reading, "service-icon-img"));
  EXPECT_TRUE(shows_icon(reading, "reading"));
  // The recolour shows as the fill attribute on the rewritten root.
  EXPECT_NE(svg_inside(reading).find("fill=\"#ffffff\""), std::string::npos);
  EXPECT_TRUE(shows_icon(library.service_icon_background("Reading", "#ffffff"), "reading"));

  assets.remove("service-icons/reading.svg");
  PacketIconLibrary without_reading(assets.path());
  EXPECT_TRUE(shows_icon(without_reading.service_icon_img("Reading", "x", "#fff"), "other"));
  const std::string background = without_reading.service_icon_background("Reading", "#fff");
  // "background-image: url(" is 22 characters long.
  EXPECT_EQ(background.substr(0, 22), "background-image: url(");
  EXPECT_EQ(background.substr(background.size() - 2), ");");
  EXPECT_TRUE(shows_icon(background, "other"));

  assets.remove("service-icons/other.svg");
  PacketIconLibrary without_other(assets.path());
  EXPECT_EQ(without_other.service_icon_img("Reading", "x", "#fff"), "R");
  EXPECT_EQ(without_other.service_icon_img("Adaptive PE", "x", "#fff"), "R");
  EXPECT_TRUE(shows_icon(without_other.service_icon_img("Written Expression", "x", "#fff"),
                         "written-expression"));
  EXPECT_EQ(without_other.service_icon_background("Reading", "#fff"), "");
}

// The cover stays the same after its file is rewritten, and a cover missing at first stays empty
// after the file appears, so both results are kept. Page names are normalized (" At a Glance! "
// becomes the at-a-glance class) and re-read, so the rewritten file shows. An unknown page, a path
// with "../" and a name of only dashes give empty text.
TEST(PacketIconLibrary, CoverIconIsReadOncePageIconsEveryTime) {
  IconAssets assets;
  PacketIconLibrary library(assets.path());
  const std::string cover = library.cover_icon_markup();
  EXPECT_TRUE(is_img_with_classes(cover, "service-icon-img cover-fallback-icon"));
  EXPECT_TRUE(shows_icon(cover, "cover"));
  assets.write_icon("cover-icon/cover.svg", "changed");
  EXPECT_EQ(library.cover_icon_markup(), cover);

  IconAssets no_cover;
  no_cover.remove("cover-icon/cover.svg");
  PacketIconLibrary without_cover(no_cover.path());
  EXPECT_EQ(without_cover.cover_icon_markup(), "");
  no_cover.write_icon("cover-icon/cover.svg", "late");
  EXPECT_EQ(without_cover.cover_icon_markup(), "");

  const std::string page = library.page_icon_img(" At a Glance! ", "#ffffff");
  EXPECT_TRUE(is_img_with_classes(page, "page-icon-img page-icon-img-at-a-glance"));
  // Page icons fill every shape, those of class cls-1 included.
  EXPECT_EQ(svg_inside(page).find("cls-1"), std::string::npos);
  assets.write_icon("page-icons/at-a-glance.svg", "changed");
  EXPECT_TRUE(shows_icon(library.page_icon_img("at-a-glance", "#ffffff"), "changed"));
  EXPECT_EQ(library.page_icon_img("observation", "#ffffff"), "");
  EXPECT_EQ(library.page_icon_img("../page-icons/at-a-glance", "#ffffff"), "");
  EXPECT_EQ(library.page_icon_img("--", "#ffffff"), "");
}

// Fills the cache to its limit with classes 0 to 63, touches class-0, then adds class-64, which
// pushes out class-1. After the file is rewritten, the cached entries still show "math" while
// class-1 is read again and shows "changed". The key is the icon key, classes and colour, so
// "Mathematics" shares Math's entry and "#000" is a new one.
TEST(PacketIconLibrary, ServiceIconCacheKeepsTheSixtyFourMostRecentlyUsed) {
  IconAssets assets;
  PacketIconLibrary library(assets.path());
  const auto classes = [](std::size_t n) { return "class-" + std::to_string(n); };
  for (std::size_t n = 0; n < PacketIconLibrary::kServiceIconCacheLimit; ++n)
    library.service_icon_img("Math", classes(n), "#fff");
  library.service_icon_img("Math", classes(0), "#fff");   // now the most recently used
  library.service_icon_img("Math", classes(64), "#fff");  // drops class-1, the least recent

  assets.write_icon("service-icons/math.svg", "changed");
  EXPECT_TRUE(shows_icon(library.service_icon_img("Math", classes(0), "#fff"), "math"));
  EXPECT_TRUE(shows_icon(library.service_icon_img("Math", classes(64), "#fff"), "math"));
  EXPECT_TRUE(shows_icon(library.service_icon_img("Math", classes(1), "#fff"), "changed"));
  // Names with the same icon key share an entry; another colour is another entry.
  EXPECT_TRUE(shows_icon(library.service_icon_img("Mathematics", classes(0), "#fff"), "math"));
  EXPECT_TRUE(shows_icon(library.service_icon_img("Math", classes(0), "#000"), "changed"));
}

TEST(PacketIconLibrary, ConcurrentCallsGetTheirOwnMarkup) {
  IconAssets assets;
  PacketIconLibrary library(assets.path());
  const std::filesystem::path math = assets.path() / "service-icons" / "math.svg";
  // 7 shares no factor with 100, so each thread walks all 100 combinations in each run of 100
  // calls, four times over; for example thread 1 starts at combination 13.
  constexpr std::size_t kCombinations = 100;  // more than the cache keeps, so entries churn
  std::vector<std::string> expected;
  // Expected markup comes from the uncached function, so any mix-up between threads or cache
  // entries shows as a mismatch.
  for (std::size_t n = 0; n < kCombinations; ++n)
    expected.push_back(_svg_icon_img(math, "c" + std::to_string(n), "#fff"));

  // Each thread counts only in its own slot, so the counters are never written by two threads.
  std::vector<int> wrong(8, 0);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < wrong.size(); ++t) {
    threads.emplace_back([&, t] {
      for (std::size_t i = 0; i < 400; ++i) {
        const std::size_t n = (i * 7 + t * 13) % kCombinations;
        if (library.service_icon_img("Math", "c" + std::to_string(n), "#fff") != expected[n])
          ++wrong[t];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (const int count : wrong) EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace vellora::generators
