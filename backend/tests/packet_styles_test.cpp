// The packet stylesheet: the filled values, the page rules of each export option, escaping,
// font stacks, and one real render of the page box.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "generators/document/packet_icons.h"
#include "generators/document/packet_styles.h"
#include "generators/engine/pdf_renderer.h"
#include "pdf_tools.h"

namespace vellora::generators {
namespace {
namespace fs = std::filesystem;

// Copies the name/value pairs from _packet_style_values into a map so a test can look up one token
// by name; if a name repeats, the later value overwrites the earlier one.
std::map<std::string, std::string> values_of(const PacketStyleOptions& options) {
  std::map<std::string, std::string> values;
  for (const auto& [name, value] : _packet_style_values(options)) values[name] = value;
  return values;
}

// Six distinct greys, one per customization field, so a test can tell which field fed which token;
// for example, secondary #202020 turns up as ACCENT, BLUE and TEAL in the colour-token test.
schemas::ThemeCustomization sample_customization() {
  schemas::ThemeCustomization customization;
  customization.primary_color = "#101010";
  customization.secondary_color = "#202020";
  customization.accent_color = "#303030";
  customization.background_color = "#404040";
  customization.card_color = "#505050";
  customization.text_color = "#606060";
  return customization;
}

// The text of the first "@page {" block, its nested margin box included.
std::string first_page_rule(const std::string& stylesheet) {
  // Returns an empty string when the stylesheet has no "@page {" at all.
  const std::size_t start = stylesheet.find("@page {");
  if (start == std::string::npos) return "";
  // Counting starts at the opening brace of the rule, so a nested block such as "@bottom-center {
  // ... }" raises and then lowers the depth, and only the brace that brings it back to zero ends
  // the rule; if the braces never balance, the loop runs off the end and the result is empty.
  int depth = 0;
  for (std::size_t index = stylesheet.find('{', start); index < stylesheet.size(); ++index) {
    if (stylesheet[index] == '{') ++depth;
    if (stylesheet[index] == '}' && --depth == 0) {
      return stylesheet.substr(start, index + 1 - start);
    }
  }
  return "";
}

// Five option sets cover the default, a fully customized theme with two-sided punching and no page
// numbers, a user palette id, an unknown heading font and an empty theme id; any leftover "@@"
// counts as a placeholder that was not filled.
TEST(PacketStylesTest, EveryPlaceholderIsFilledWhateverTheOptions) {
  std::vector<PacketStyleOptions> option_sets(5);
  option_sets[0].theme_id = "teacher_friendly";
  option_sets[1] = {.theme_id = "studio",
                    .customization = sample_customization(),
                    .body_font_name = "Georgia",
                    .heading_font_name = "Poppins",
                    .three_hole_punch = true,
                    .three_hole_punch_mode = "two_sided",
                    .show_page_numbers = false};
  option_sets[2] = {.theme_id = "custom_palette_1", .three_hole_punch = true};
  option_sets[3] = {.theme_id = "field_notes", .heading_font_name = "Comic Sans"};
  option_sets[4] = {.theme_id = ""};
  for (const PacketStyleOptions& options : option_sets) {
    SCOPED_TRACE(options.theme_id);
    const std::string stylesheet = _packet_styles(options);
    // The failure message shows the 40 characters from the first "@@"; gtest builds it only when
    // the expectation fails, so find never returns npos here.
    EXPECT_EQ(stylesheet.find("@@"), std::string::npos)
        << stylesheet.substr(stylesheet.find("@@"), 40);
  }
}

TEST(PacketStylesTest, PageMarginsAndDuplexRulesFollowThePunchOptions) {
  // The shorthands run top, right, bottom, left: kGutterLeft puts a 0.75in gutter on the left and
  // 0.25in on the right, and kGutterRight mirrors it.
  constexpr const char* kEven = "0.45in";
  constexpr const char* kGutterLeft = "0.45in 0.25in 0.45in 0.75in";
  constexpr const char* kGutterRight = "0.45in 0.75in 0.45in 0.25in";
  struct Case {
    bool punch;
    std::string mode;
    std::string margin;
    bool duplex;
  };
  // Without punching, the mode has no effect and margins stay even; one-sided punching moves the
  // gutter to the left; two-sided punching keeps an even base margin and adds :right and :left
  // rules; an empty mode behaves as one-sided.
  const std::vector<Case> cases = {
      {false, "one_sided", kEven, false},      {false, "two_sided", kEven, false},
      {true, "one_sided", kGutterLeft, false}, {true, "two_sided", kEven, true},
      {true, "", kGutterLeft, false},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(std::to_string(item.punch) + " " + item.mode);
    const std::string stylesheet = _packet_styles({.theme_id = "teacher_friendly",
                                                   .three_hole_punch = item.punch,
                                                   .three_hole_punch_mode = item.mode});
    // Only the first @page block is searched, so the margin a :right or :left rule sets cannot
    // satisfy this check.
    EXPECT_NE(first_page_rule(stylesheet).find("margin: " + item.margin + ";"), std::string::npos)
        << first_page_rule(stylesheet);
    const std::size_t right = stylesheet.find("@page :right");
    const std::size_t left = stylesheet.find("@page :left");
    if (item.duplex) {
      ASSERT_NE(right, std::string::npos);
      ASSERT_NE(left, std::string::npos);
      // The text is cut just before the closing brace, so the rule must hold exactly this one
      // declaration followed by a space; right-hand pages take the left gutter and left-hand pages
      // the right one.
      EXPECT_EQ(stylesheet.substr(right, stylesheet.find('}', right) - right),
                std::string("@page :right { margin: ") + kGutterLeft + "; ");
      EXPECT_EQ(stylesheet.substr(left, stylesheet.find('}', left) - left),
                std::string("@page :left { margin: ") + kGutterRight + "; ");
    } else {
      EXPECT_EQ(right, std::string::npos);
      EXPECT_EQ(left, std::string::npos);
    }
  }
}

TEST(PacketStylesTest, PageNumbersAddTheBottomMarginBoxOnlyWhenOn) {
  // Only the theme is set here, so page numbers are on by default, and the margin box must match
  // word for word, colour and size included.
  const std::string on = first_page_rule(_packet_styles({.theme_id = "minimal"}));
  EXPECT_NE(on.find("@bottom-center { content: \"Page \" counter(page) \" of \" counter(pages); "
                    "color: #8393a8; font-size: 9px; }"),
            std::string::npos)
      << on;
  const std::string off = _packet_styles({.theme_id = "minimal", .show_page_numbers = false});
  // The whole stylesheet is searched, not just the first @page rule, so no other rule may add a
  // bottom box or page counter either.
  EXPECT_EQ(off.find("@bottom-"), std::string::npos);
  EXPECT_EQ(off.find("counter(page"), std::string::npos);
}

TEST(PacketStylesTest, ColourTokensComeFromThePaletteTheCustomizationAndTheDefaults) {
  // A palette of the user's own has no token set: teacher_friendly lends the tokens that the
  // customization does not cover.
  const auto custom = values_of({.theme_id = "custom_1", .customization = sample_customization()});
  const std::map<std::string, std::string> expected_custom = {
      {"PRIMARY", "#101010"},     {"ACCENT", "#202020"}, {"BLUE", "#202020"},
      {"TEAL", "#202020"},        {"ORANGE", "#303030"}, {"SOFT", "#404040"},
      {"CARD", "#505050"},        {"TEXT", "#606060"},   {"GREEN", "#73b85a"},
      {"GREEN_SOFT", "#f1faed"},  {"PURPLE", "#7d66b7"}, {"PURPLE_SOFT", "#f5f1fb"},
      {"ORANGE_SOFT", "#fff4e7"}, {"BORDER", "#bdd3ec"},
  };
  // Checks the mapping traced in the table: secondary feeds ACCENT, BLUE and TEAL; accent feeds
  // ORANGE; background feeds SOFT; the green, purple, soft tints and border come from
  // teacher_friendly.
  for (const auto& [name, value] : expected_custom) EXPECT_EQ(custom.at(name), value) << name;

  // A set that lacks tokens: blue and teal fall back to primary and accent, the rest to fixed
  // defaults.
  const auto studio = values_of({.theme_id = "studio"});
  EXPECT_EQ(studio.at("BLUE"), "#17345f");
  EXPECT_EQ(studio.at("TEAL"), "#c05f1a");
  EXPECT_EQ(studio.at("TEXT"), "#12213a");
  EXPECT_EQ(studio.at("CARD"), "#ffffff");
  EXPECT_EQ(studio.at("GREEN_SOFT"), "#f1faed");
  EXPECT_EQ(studio.at("SOFT"), "#eef3f8");

  // field_notes supplies its own CARD and GREEN, while its soft tints equal the shared values seen
  // in the custom case above.
  const auto field_notes = values_of({.theme_id = "field_notes"});
  EXPECT_EQ(field_notes.at("PURPLE_SOFT"), "#f5f1fb");
  EXPECT_EQ(field_notes.at("ORANGE_SOFT"), "#fff4e7");
  EXPECT_EQ(field_notes.at("CARD"), "#fffdf8");
  EXPECT_EQ(field_notes.at("GREEN"), "#6f8f58");
}

TEST(PacketStylesTest, FontStacks) {
  // Names match exactly and are case-sensitive: "poppins" in lower case, an empty name and any
  // unlisted name all get the Open Sans list; each known font keeps fallbacks of its own family,
  // serif or sans-serif.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Open Sans", R"("Open Sans", "Segoe UI", Arial, sans-serif)"},
      {"Poppins", R"("Poppins", "Segoe UI", Arial, sans-serif)"},
      {"Segoe UI", R"("Segoe UI", Arial, sans-serif)"},
      {"Arial", "Arial, sans-serif"},
      {"Georgia", R"(Georgia, "Times New Roman", serif)"},
      {"Times New Roman", R"("Times New Roman", Georgia, serif)"},
      {"", R"("Open Sans", "Segoe UI", Arial, sans-serif)"},
      {"poppins", R"("Open Sans", "Segoe UI", Arial, sans-serif)"},
      {"Comic Sans MS", R"("Open Sans", "Segoe UI", Arial, sans-serif)"},
  };
  for (const auto& [name, stack] : cases) EXPECT_EQ(_font_stack(name), stack) << name;

  // An unknown heading font gets the Open Sans list, not the Poppins one.
  const auto values = values_of({.theme_id = "minimal", .heading_font_name = "Brush Script"});
  // The heading token goes through the same lookup, so an unknown heading font resolves to the
  // body default rather than a separate heading default.
  EXPECT_EQ(values.at("HEADING_FONT"), _font_stack("Open Sans"));
}

// The render test inlines the stylesheet inside a style element, so a value holding "</style>"
// would close that element early.
TEST(PacketStylesTest, ValuesCannotEndTheStyleElement) {
  schemas::ThemeCustomization customization = sample_customization();
  customization.primary_color = "#000</style><script>";
  const PacketStyleOptions options{.theme_id = "teacher_friendly", .customization = customization};
  // Not a colour: left out, the palette's own colour stays.
  EXPECT_EQ(values_of(options).at("PRIMARY"),
            values_of({.theme_id = "teacher_friendly"}).at("PRIMARY"));
  // No '<' may appear anywhere in the stylesheet, not just in the primary token.
  EXPECT_EQ(_packet_styles(options).find('<'), std::string::npos);

  // Ordinary values pass unchanged.
  const auto plain =
      values_of({.theme_id = "teacher_friendly", .customization = sample_customization()});
  EXPECT_EQ(plain.at("PRIMARY"), "#101010");
}

TEST(PacketStylesTest, OnlyColoursOfAStoredCustomizationReachTheStylesheet) {
  const auto palette = values_of({.theme_id = "teacher_friendly"});
  // Each entry is rejected as a whole, including values that begin as a valid colour but go on to
  // a second declaration, a url, a variable, an escape or too many components.
  const std::vector<std::string> not_colours = {
      "url(file:///etc/passwd)",
      "red; background: url(x)",
      "rgb(1, 2, url(x))",
      "expression(alert(1))",
      "#12345g",
      "var(--x)",
      "red blue",
      "image-set(\"a.png\" 1x)",
      "rgb(1 2 3 4 5)",
      "\\75 rl(x)",
  };
  for (const std::string& value : not_colours) {
    schemas::ThemeCustomization customization = sample_customization();
    customization.primary_color = value;
    // The same bad value also goes into a service-area colour, to show that the icon path filters
    // it as the stylesheet does.
    customization.service_area_colors["Math"] = value;
    const auto values = values_of({.theme_id = "teacher_friendly", .customization = customization});
    EXPECT_EQ(values.at("PRIMARY"), palette.at("PRIMARY")) << value;
    // ACCENT still comes from the secondary colour, so only the bad field is dropped, not the
    // whole customization.
    EXPECT_EQ(values.at("ACCENT"), "#202020") << value;
    EXPECT_EQ(_service_area_icon_color("Math", customization, "teacher_friendly"),
              _service_area_icon_color("Math", std::nullopt, "teacher_friendly"))
        << value;
  }
  // Accepted forms are short hex, hex with alpha, space-separated rgb with alpha, comma rgba, hsl
  // with units, a named colour with spaces around it and transparent; each passes through
  // unchanged, spaces included.
  const std::vector<std::string> colours = {
      "#ABC",   "#0f2d55cc",  "rgb(1 2 3 / 50%)", "rgba(1, 2, 3, .5)", "hsl(120deg 50% 40%)",
      " Teal ", "transparent"};
  for (const std::string& value : colours) {
    schemas::ThemeCustomization customization = sample_customization();
    customization.primary_color = value;
    EXPECT_EQ(
        values_of({.theme_id = "teacher_friendly", .customization = customization}).at("PRIMARY"),
        value);
  }
}

class PacketStylesRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the X's in place, so after the call pattern holds the path of the new
    // directory; each test gets its own.
    char pattern[] = "/tmp/vellora-styles-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
    RendererOptions options;
    options.fonts_dir = fs::path(VELLORA_SOURCE_ROOT) / "assets" / "fonts";
    options.temp_root = root_ / "renderer";
    // The renderer is configured once per test, with the source tree's fonts and a temp root
    // inside the test directory.
    configure_renderer(options);
  }
  void TearDown() override {
    // The renderer is shut down before its temp root is removed, so nothing is still using the
    // directory when it is deleted.
    shutdown_renderer();
    fs::remove_all(root_);
  }
  fs::path root_;
};

// The left edge (in points) of each word "Sheet<n>", by n, from the poppler bounding boxes.
std::map<int, double> sheet_word_left_edges(const fs::path& pdf) {
  std::map<int, double> edges;
  for (const auto& page : test_support::word_boxes(pdf)) {
    for (const auto& word : page.words) {
      // Matches only six-character words of "Sheet" plus one digit, which is enough for sheets 2
      // to 5; a repeated word overwrites the earlier edge.
      if (word.text.size() == 6 && word.text.starts_with("Sheet") && std::isdigit(word.text[5]))
        edges[word.text[5] - '0'] = word.x_min;
    }
  }
  return edges;
}

TEST_F(PacketStylesRenderTest, EverySheetIsNumberedAndTwoSidedGuttersAlternate) {
  const std::string stylesheet = _packet_styles({.theme_id = "teacher_friendly",
                                                 .three_hole_punch = true,
                                                 .three_hole_punch_mode = "two_sided"});
  // The cover is sheet 1 and carries no Sheet word, so only sheets 2 to 5 can yield edges.
  std::string body =
      "<section class=\"page cover\"><div class=\"cover-card\">Cover</div></section>";
  for (int sheet = 2; sheet <= 5; ++sheet) {
    body += "<section class=\"page\"><p>Sheet" + std::to_string(sheet) + "</p></section>";
  }
  const std::string html = "<!doctype html><html><head><meta charset=\"utf-8\"><style>" +
                           stylesheet + "</style></head><body>" + body + "</body></html>";
  const std::string pdf_bytes = render_pdf({html, {}, {}});
  const fs::path pdf = root_ / "packet.pdf";
  std::ofstream(pdf, std::ios::binary) << pdf_bytes;

  // The spacing matches pdfinfo's padded output for a five-page file.
  EXPECT_NE(test_support::run_pdf_tool("pdfinfo", pdf).find("Pages:           5"),
            std::string::npos);
  const std::string text = test_support::run_pdf_tool("pdftotext", pdf);
  for (int sheet = 1; sheet <= 5; ++sheet) {
    // Each footer must read "Page n of 5", the cover included, since the counter runs over every
    // page.
    EXPECT_NE(text.find("Page " + std::to_string(sheet) + " of 5"), std::string::npos) << text;
  }

  // The sheets alternate from a right-hand cover (gutter on the left): the even sheets have the
  // gutter on the right, so their text stands 0.5in (36pt) further left than on odd sheets.
  std::map<int, double> edges = sheet_word_left_edges(pdf);
  ASSERT_EQ(edges.size(), 4u);
  constexpr double kShift = 36.0;
  constexpr double kTolerance = 1.0;
  // The gutter moves from 0.75in on the left to 0.25in on the left, a 0.5in (36pt) shift; each odd
  // sheet is checked against its even neighbours, within one point.
  EXPECT_NEAR(edges[3] - edges[2], kShift, kTolerance);
  EXPECT_NEAR(edges[3] - edges[4], kShift, kTolerance);
  EXPECT_NEAR(edges[5] - edges[4], kShift, kTolerance);
}

}  // namespace
}  // namespace vellora::generators
