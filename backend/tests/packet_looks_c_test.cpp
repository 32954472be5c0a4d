/*
 * Checks the mid-century classroom, typographic poster and signal atlas stylesheet blocks. Every
 * top-level selector must start under the block's own body class, every @@NAME@@ placeholder must
 * belong to a fixed set, and each file's text must appear unchanged inside the string from
 * packet_stylesheet_template. Each file is read from the packet_css folder, and a regex turns its
 * comments into spaces. top_level_selectors then splits every rule prelude at each comma, and
 * scoped_to judges the resulting pieces.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "generators/packet_styles.h"

namespace vellora::generators {
namespace {

namespace fs = std::filesystem;

struct LookFile {
  const char* file_name;
  const char* body_class;
};

const LookFile kLookFiles[] = {
    {"25-mid-century-classroom.css", "template-mid-century-classroom"},
    {"26-typographic-poster.css", "template-typographic-poster"},
    {"27-signal-atlas.css", "template-signal-atlas"},
};

// No failure is recorded for a missing file; it yields an empty string, which the scope test's
// ASSERT catches.
std::string read_look(const char* file_name) {
  const fs::path path =
      fs::path(VELLORA_SOURCE_ROOT) / "backend" / "generators" / "packet_css" / file_name;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string without_comments(const std::string& css) {
  return std::regex_replace(css, std::regex(R"(/\*[\s\S]*?\*/)"), " ");
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// The selector lists of the top-level rules; fails the test on unbalanced braces.
std::vector<std::string> top_level_selectors(const std::string& css) {
  std::vector<std::string> selectors;
  std::string prelude;
  int depth = 0;
  for (const char c : css) {
    if (c == '{') {
      if (depth == 0) {
        // Every top-level prelude, at-rule heads included, is split at each comma with no regard
        // to parentheses, and each piece is trimmed; rules nested inside a block are never seen.
        std::stringstream list(prelude);
        std::string one;
        while (std::getline(list, one, ',')) selectors.push_back(trimmed(one));
        prelude.clear();
      }
      ++depth;
    } else if (c == '}') {
      // depth is decremented before the check, so a stray "}" at top level shows up as -1.
      --depth;
      EXPECT_GE(depth, 0) << "a closing brace without its rule";
    } else if (depth == 0) {
      prelude += c;
    }
  }
  EXPECT_EQ(depth, 0) << "an unclosed rule";
  EXPECT_EQ(trimmed(prelude), "") << "text after the last rule";
  return selectors;
}

bool scoped_to(const std::string& selector, const std::string& body_class) {
  const std::string prefix = "body." + body_class;
  if (selector.compare(0, prefix.size(), prefix) != 0) return false;
  if (selector.size() == prefix.size()) return true;
  const char next = selector[prefix.size()];
  // Any character that could continue a class name (letter, digit, '-' or '_') means another
  // class, as with '-' in "body.template-signal-atlas-extra". A shorter selector fails the compare
  // above.
  return !(std::isalnum(static_cast<unsigned char>(next)) || next == '-' || next == '_');
}

TEST(PacketLooksTest, EveryRuleAppliesOnlyUnderItsTemplateBodyClass) {
  for (const auto& look : kLookFiles) {
    SCOPED_TRACE(look.file_name);
    const std::string css = read_look(look.file_name);
    ASSERT_FALSE(css.empty());
    const auto selectors = top_level_selectors(without_comments(css));
    EXPECT_FALSE(selectors.empty());
    for (const auto& selector : selectors) {
      EXPECT_TRUE(scoped_to(selector, look.body_class)) << selector;
    }
  }
}

TEST(PacketLooksTest, ScopeCheckRejectsLeakingSelectors) {
  EXPECT_TRUE(scoped_to("body.template-signal-atlas .cover", "template-signal-atlas"));
  EXPECT_TRUE(scoped_to("body.template-signal-atlas", "template-signal-atlas"));
  EXPECT_TRUE(scoped_to("body.template-signal-atlas.has-watermark .page", "template-signal-atlas"));
  EXPECT_FALSE(scoped_to(".cover", "template-signal-atlas"));
  EXPECT_FALSE(scoped_to("body .template-signal-atlas .cover", "template-signal-atlas"));
  EXPECT_FALSE(scoped_to("body.template-signal-atlas-extra .cover", "template-signal-atlas"));
}

TEST(PacketLooksTest, PlaceholdersAreOnesTheStylesheetFills) {
  const std::set<std::string> known = {
      "PRIMARY", "ACCENT",      "BLUE",      "TEAL",         "GREEN",        "GREEN_SOFT",
      "PURPLE",  "PURPLE_SOFT", "ORANGE",    "ORANGE_SOFT",  "TEXT",         "BORDER",
      "SOFT",    "CARD",        "BODY_FONT", "HEADING_FONT", "WATERMARK_SRC"};
  // An empty name matches, so "@@@@" is reported as unknown.
  const std::regex placeholder("@@([A-Z_]*)@@");
  for (const auto& look : kLookFiles) {
    SCOPED_TRACE(look.file_name);
    const std::string css = read_look(look.file_name);
    for (std::sregex_iterator it(css.begin(), css.end(), placeholder), end; it != end; ++it) {
      EXPECT_TRUE(known.count((*it)[1].str())) << (*it)[0].str();
    }
    // A stray marker would reach the renderer as broken CSS.
    const auto markers = std::regex_replace(css, placeholder, "");
    EXPECT_EQ(markers.find("@@"), std::string::npos);
  }
}

TEST(PacketLooksTest, BlocksAreEmbeddedInTheStylesheetTemplate) {
  const std::string_view stylesheet = packet_stylesheet_template();
  for (const auto& look : kLookFiles) {
    // find succeeds only if the file's exact bytes, comments and line endings included, appear in
    // the embedded template.
    EXPECT_NE(stylesheet.find(read_look(look.file_name)), std::string_view::npos) << look.file_name;
  }
}

}  // namespace
}  // namespace vellora::generators
