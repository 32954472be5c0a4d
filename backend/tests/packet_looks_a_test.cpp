/*
 * Checks that the per-template packet stylesheet blocks restyle only their own template and use
 * only known placeholders. Each file in kBlockFiles is read from the packet_css folder, stripped
 * of comments, cut into top-level selector lists and then into single selectors. Every selector
 * must then start with "body." followed by that file's class. A second pass collects the @@NAME@@
 * placeholders, checks them against a fixed set, and limits the modern professional block to the
 * two font names. The last test feeds hand-written selectors through split_selectors and
 * scoped_to, which pins down the checker's own rules.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_dir.h"

// The template blocks of the packet stylesheet must restyle only their own template: a selector
// that escapes its body class would change every other template's packet as well.
namespace vellora::generators {
namespace {

namespace fs = std::filesystem;

// Pairs a stylesheet file with the body class that all its selectors must sit under; the class is
// stored without "body.", which scoped_to adds.
struct TemplateBlockFile {
  std::string_view file_name;
  std::string_view body_class;
};

// Two templates have separate cover and interior files, so the same body class appears twice and
// both files are checked against it.
constexpr TemplateBlockFile kBlockFiles[] = {
    {"20-district-branding-cover.css", "template-district-branding"},
    {"21-alpine-photo-cover.css", "template-alpine-photo"},
    {"28-modern-professional.css", "template-modern-professional"},
    {"29-district-branding-interior.css", "template-district-branding"},
    {"30-alpine-photo-interior.css", "template-alpine-photo"},
};

std::string without_comments(const std::string& css) {
  std::string out;
  for (std::size_t at = 0; at < css.size();) {
    if (css.compare(at, 2, "/*") == 0) {
      const std::size_t end = css.find("*/", at + 2);
      at = end == std::string::npos ? css.size() : end + 2;
    } else {
      out += css[at++];
    }
  }
  return out;
}

// The selector lists of the top-level rules; nested blocks and stray braces fail the test.
std::vector<std::string> selector_lists(const std::string& css) {
  std::vector<std::string> lists;
  std::string selector;
  // depth counts open braces: text seen at depth 0 is selector text, and the "{" that opens a
  // top-level rule pushes that text untrimmed.
  int depth = 0;
  char quote = 0;
  for (const char c : without_comments(css)) {
    if (quote != 0) {
      if (c == quote) quote = 0;
      continue;
    }
    // Quotes are tracked only inside a rule body, so a value such as content: "}" does not close
    // the rule.
    if (depth == 1 && (c == '"' || c == '\'')) {
      quote = c;
    } else if (c == '{') {
      EXPECT_EQ(depth, 0) << "nested block after: " << selector;
      // The list is pushed only for a brace opened from depth 0; a nested "{" has already failed
      // the expectation above and only raises depth.
      if (depth++ == 0) lists.push_back(selector);
      selector.clear();
    } else if (c == '}') {
      EXPECT_EQ(depth, 1) << "unbalanced closing brace";
      --depth;
    } else if (depth == 0) {
      selector += c;
    }
  }
  EXPECT_EQ(depth, 0) << "unclosed block";
  return lists;
}

// Splits only at commas outside parentheses, so "body.x:not(.a, .b) .p" stays one selector; the
// result always has at least one entry, and a blank list gives one empty selector that scoped_to
// rejects.
std::vector<std::string> split_selectors(const std::string& list) {
  std::vector<std::string> selectors(1);
  int parens = 0;
  for (const char c : list) {
    if (c == '(') ++parens;
    if (c == ')') --parens;
    if (c == ',' && parens == 0) {
      selectors.emplace_back();
    } else {
      selectors.back() += c;
    }
  }
  for (auto& selector : selectors) {
    const auto first = selector.find_first_not_of(" \t\r\n");
    const auto last = selector.find_last_not_of(" \t\r\n");
    // Whitespace-only pieces become empty strings rather than being dropped.
    selector = first == std::string::npos ? "" : selector.substr(first, last - first + 1);
  }
  return selectors;
}

bool scoped_to(const std::string& selector, std::string_view body_class) {
  const std::string prefix = "body." + std::string(body_class);
  if (selector.rfind(prefix, 0) != 0) return false;
  if (selector.size() == prefix.size()) return true;
  // The class must end here: "template-alpine-photo-x" is another class.
  const char next = selector[prefix.size()];
  // The class may be followed only by a space, a newline, '.', ':' or '['; a tab or '>' directly
  // after it is rejected.
  return next == ' ' || next == '.' || next == ':' || next == '[' || next == '\n';
}

std::set<std::string> placeholders_in(const std::string& css) {
  // Static, so it is compiled once; it needs at least one capital or underscore between the
  // markers, and the set drops repeated names.
  static const std::regex placeholder("@@([A-Z_]+)@@");
  std::set<std::string> names;
  for (std::sregex_iterator it(css.begin(), css.end(), placeholder), end; it != end; ++it) {
    names.insert((*it)[1].str());
  }
  return names;
}

fs::path block_folder() {
  // The path is rooted at the VELLORA_SOURCE_ROOT macro, so the test reads the source tree rather
  // than an installed copy.
  return fs::path(VELLORA_SOURCE_ROOT) / "backend" / "generators" / "packet_css";
}

TEST(PacketTemplateBlocks, EveryRuleAppliesOnlyUnderItsTemplateBodyClass) {
  for (const auto& block : kBlockFiles) {
    // Labels every failure below with the block's file name.
    SCOPED_TRACE(std::string(block.file_name));
    const auto lists = selector_lists(testing::read_file(block_folder() / block.file_name));
    // A file with no rules would otherwise pass with nothing checked.
    EXPECT_FALSE(lists.empty());
    for (const auto& list : lists) {
      for (const auto& selector : split_selectors(list)) {
        EXPECT_TRUE(scoped_to(selector, block.body_class)) << "unscoped selector: " << selector;
      }
    }
  }
}

// A misspelt placeholder would stay in the packet as stylesheet text; the modern professional
// look must not follow the palette, so it may use the brand fonts and nothing else.
TEST(PacketTemplateBlocks, PlaceholdersAreKnownAndModernProfessionalUsesOnlyFonts) {
  const std::set<std::string> known = {
      "PRIMARY", "ACCENT",      "BLUE",      "TEAL",         "GREEN",        "GREEN_SOFT",
      "PURPLE",  "PURPLE_SOFT", "ORANGE",    "ORANGE_SOFT",  "TEXT",         "BORDER",
      "SOFT",    "CARD",        "BODY_FONT", "HEADING_FONT", "WATERMARK_SRC"};
  for (const auto& block : kBlockFiles) {
    SCOPED_TRACE(std::string(block.file_name));
    for (const auto& name : placeholders_in(testing::read_file(block_folder() / block.file_name))) {
      EXPECT_TRUE(known.contains(name)) << "unknown placeholder " << name;
    }
  }
  // The modern professional block must also pass the general check above; this loop narrows it to
  // the two fonts.
  const auto modern =
      placeholders_in(testing::read_file(block_folder() / "28-modern-professional.css"));
  for (const auto& name : modern) {
    EXPECT_TRUE(name == "BODY_FONT" || name == "HEADING_FONT") << "palette colour " << name;
  }
}

TEST(PacketTemplateBlocks, ScopeCheckRejectsLeakingSelectors) {
  // Five selectors come out, because the comma inside :not(.x, .y) does not split. ".cover-card"
  // and "body .cover" lack the prefix, and "-night" continues the class name, so only the first
  // and last selectors pass.
  const auto selectors = split_selectors(
      "body.template-alpine-photo .cover, .cover-card, body .cover, "
      "body.template-alpine-photo-night .cover, body.template-alpine-photo:not(.x, .y) .page");
  const std::vector<bool> expected = {true, false, false, false, true};
  ASSERT_EQ(selectors.size(), expected.size());
  for (std::size_t i = 0; i < selectors.size(); ++i) {
    EXPECT_EQ(scoped_to(selectors[i], "template-alpine-photo"), expected[i]) << selectors[i];
  }
}

}  // namespace
}  // namespace vellora::generators
