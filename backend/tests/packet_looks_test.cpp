// The per-template stylesheet blocks: every rule stays under its own template's body class (a
// page rule only on the template's own named page), only placeholders that the stylesheet fills
// are used, no block takes over the interior pages' ::after layer (the watermark's), the modern
// professional look takes no palette colour, and every block is part of the embedded template.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "generators/document/packet_styles.h"
#include "support/temp_dir.h"

namespace vellora::generators {
namespace {

namespace fs = std::filesystem;

// Ties one stylesheet file to the body class that all of its rules must start under.
struct TemplateBlock {
  const char* file;
  const char* body_class;  // without the leading "body."
};

// All eleven blocks are listed; the cover and interior files of the same template share a body
// class.
constexpr TemplateBlock kBlocks[] = {
    {"20-district-branding-cover.css", "template-district-branding"},
    {"21-alpine-photo-cover.css", "template-alpine-photo"},
    {"22-field-notes.css", "template-field-notes"},
    {"23-editorial-ledger.css", "template-editorial-ledger"},
    {"24-modular-blocks.css", "template-modular-blocks"},
    {"25-mid-century-classroom.css", "template-mid-century-classroom"},
    {"26-typographic-poster.css", "template-typographic-poster"},
    {"27-signal-atlas.css", "template-signal-atlas"},
    {"28-modern-professional.css", "template-modern-professional"},
    {"29-district-branding-interior.css", "template-district-branding"},
    {"30-alpine-photo-interior.css", "template-alpine-photo"},
};

// The blocks are read from generators/document/packet_css.
std::string read_block(const char* file) {
  return testing::read_file(fs::path(VELLORA_SOURCE_ROOT) / "backend" / "generators" / "document" /
                            "packet_css" / file);
}

std::string trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Problems go into the caller's list instead of failing the test, so the leak cases can call
// scope_problems and expect findings. An unterminated comment returns only the text before it.
std::string strip_comments(const std::string& css, std::vector<std::string>& problems) {
  std::string out;
  for (std::size_t i = 0; i < css.size(); ++i) {
    if (css.compare(i, 2, "/*") == 0) {
      const std::size_t end = css.find("*/", i + 2);
      if (end == std::string::npos) {
        problems.push_back("unterminated comment");
        return out;
      }
      i = end + 1;
      continue;
    }
    out += css[i];
  }
  return out;
}

// Top-level rule preludes (selector lists and at-rule heads).
std::vector<std::string> rule_preludes(const std::string& css, std::vector<std::string>& problems) {
  std::vector<std::string> preludes;
  std::string prelude;
  int depth = 0;
  // Quotes are tracked at every depth, and quoted text at depth 0 stays in the prelude, so braces
  // inside strings neither open nor close a rule.
  char quote = 0;
  for (const char c : css) {
    if (quote != 0) {
      if (c == quote) quote = 0;
      if (depth == 0) prelude += c;
      continue;
    }
    if (c == '"' || c == '\'') quote = c;
    if (c == '{') {
      if (depth++ == 0) {
        preludes.push_back(trim(prelude));
        prelude.clear();
      }
      continue;
    }
    if (c == '}') {
      // A stray "}" at top level is recorded; depth still drops below zero.
      if (depth == 0) problems.push_back("unbalanced closing brace");
      --depth;
      continue;
    }
    if (depth == 0) prelude += c;
  }
  // For "body.template-signal-atlas .cover { color: red; " the loop ends at depth 1, so "unclosed
  // block" is recorded, which makes the last leak case fail.
  if (depth != 0) problems.push_back("unclosed block");
  if (!trim(prelude).empty()) problems.push_back("text after the last rule");
  return preludes;
}

// Splits a selector list at the commas that are not inside parentheses.
std::vector<std::string> selectors_of(const std::string& prelude) {
  std::vector<std::string> selectors;
  std::string current;
  int parens = 0;
  for (const char c : prelude) {
    if (c == '(') ++parens;
    if (c == ')') --parens;
    if (c == ',' && parens == 0) {
      // Pieces are trimmed, so ", " separators leave no leading spaces before the prefix check.
      selectors.push_back(trim(current));
      current.clear();
      continue;
    }
    current += c;
  }
  selectors.push_back(trim(current));
  return selectors;
}

// The ::after of a `page` element (the class itself, not `page-header`).
const std::regex kPageAfter(R"(\.page(?![\w-])[^\s>+~]*::after)");

// Every way in which `css` reaches beyond the template whose body class it names.
std::vector<std::string> scope_problems(const std::string& css, const std::string& body_class) {
  std::vector<std::string> problems;
  const std::string scope = "body." + body_class;
  // Comment stripping and prelude cutting add to the same list, so one empty result means the text
  // parsed cleanly and stayed in scope.
  for (const auto& prelude : rule_preludes(strip_comments(css, problems), problems)) {
    if (prelude.rfind("@page", 0) == 0) {
      // Only the template's own named page is allowed; "@page { margin: 0; }" gives the prelude
      // "@page" and is reported.
      if (prelude != "@page " + body_class) problems.push_back("page rule: " + prelude);
      continue;
    }
    // An empty prelude, as from a lone "{ }", is reported together with at-rules such as "@media
    // print", whose nested rules are never examined.
    if (prelude.empty() || prelude.front() == '@') {
      problems.push_back("unexpected at-rule: " + prelude);
      continue;
    }
    for (const auto& selector : selectors_of(prelude)) {
      if (selector.rfind(scope, 0) != 0) {
        problems.push_back("not under " + scope + ": " + selector);
        continue;
      }
      // A selector that is exactly the scope counts as followed by a space; in
      // "body.template-signal-atlas-extra" the '-' is reported as another template's class.
      const char after = selector.size() > scope.size() ? selector[scope.size()] : ' ';
      if (!std::isspace(static_cast<unsigned char>(after)) && after != '.' && after != ':')
        problems.push_back("another template's class: " + selector);
      std::smatch page_after;
      // "body.template-signal-atlas .cover::after" has no .page and is never matched, while
      // ".page::after" matches with no ".cover" and is reported.
      if (std::regex_search(selector, page_after, kPageAfter)) {
        const std::string compound = page_after.str();
        const bool cover_only = compound.find(".cover") != std::string::npos &&
                                compound.find(":not(.cover)") == std::string::npos;
        if (!cover_only) problems.push_back("the watermark layer: " + selector);
      }
    }
  }
  return problems;
}

std::set<std::string> placeholders_in(const std::string& css) {
  // Compiled once; an empty name is matched, and the set drops repeated names.
  static const std::regex placeholder("@@([A-Z_]*)@@");
  std::set<std::string> names;
  for (std::sregex_iterator it(css.begin(), css.end(), placeholder), end; it != end; ++it)
    names.insert((*it)[1].str());
  return names;
}

TEST(PacketTemplateLooks, EveryRuleIsScopedToItsTemplate) {
  for (const auto& block : kBlocks) {
    SCOPED_TRACE(block.file);
    const std::string css = read_block(block.file);
    // A file with no "{" has no rules and would report no problems, so an empty or missing file is
    // stopped here.
    ASSERT_NE(css.find('{'), std::string::npos) << "an empty block";
    for (const auto& problem : scope_problems(css, block.body_class)) ADD_FAILURE() << problem;
  }
}

TEST(PacketTemplateLooks, ScopeCheckFindsLeakingRules) {
  const std::string body = "template-signal-atlas";
  struct Case {
    std::string css;
    bool leaks;
  };
  // Each case is a whole stylesheet, and leaks says whether scope_problems must report at least
  // one problem. The :not(.x, .y) case shows that commas inside parentheses do not split a
  // selector.
  const std::vector<Case> cases = {
      {"body.template-signal-atlas .cover { color: red; }", false},
      {"body.template-signal-atlas.has-watermark .page h2 { color: red; }", false},
      {"body.template-signal-atlas:not(.x, .y) .page { color: red; }", false},
      {"@page template-signal-atlas { background: red; }", false},
      {"body.template-signal-atlas .cover::after { content: ''; }", false},
      {".cover { color: red; }", true},
      {"body.template-signal-atlas .cover, .cover-card { color: red; }", true},
      {"body .template-signal-atlas .cover { color: red; }", true},
      {"body.template-signal-atlas-extra .cover { color: red; }", true},
      {"@page { margin: 0; }", true},
      {"@media print { .cover { color: red; } }", true},
      {"body.template-signal-atlas .page::after { content: ''; }", true},
      {"body.template-signal-atlas .cover { color: red; ", true},
  };
  for (const auto& [css, leaks] : cases) {
    EXPECT_EQ(!scope_problems(css, body).empty(), leaks) << css;
  }
}

// A misspelt placeholder would stay in the packet as stylesheet text; the modern professional
// look must not follow the palette, so it may use the brand fonts and nothing else.
TEST(PacketTemplateLooks, PlaceholdersAreOnesTheStylesheetFills) {
  std::set<std::string> filled;
  // The accepted names are the keys that _packet_style_values returns for the teacher_friendly
  // theme, so a placeholder that this theme does not fill fails here.
  for (const auto& [name, value] : _packet_style_values({.theme_id = "teacher_friendly"}))
    filled.insert(name);
  for (const auto& block : kBlocks) {
    SCOPED_TRACE(block.file);
    std::string css = read_block(block.file);
    for (const auto& name : placeholders_in(css)) {
      EXPECT_TRUE(filled.contains(name)) << "unknown placeholder " << name;
    }
    // Replacing each match with "x" keeps stray single @ signs around a placeholder from joining
    // into a new "@@", so only malformed markers remain.
    css = std::regex_replace(css, std::regex("@@[A-Z_]*@@"), "x");
    EXPECT_EQ(css.find("@@"), std::string::npos) << "malformed placeholder";
  }
  // The modern professional block must also pass the general check above; this loop narrows it to
  // the two fonts.
  for (const auto& name : placeholders_in(read_block("28-modern-professional.css"))) {
    EXPECT_TRUE(name == "BODY_FONT" || name == "HEADING_FONT") << "palette colour " << name;
  }
}

TEST(PacketTemplateLooks, BlocksArePartOfTheEmbeddedTemplate) {
  const std::string_view stylesheet = packet_stylesheet_template();
  for (const auto& block : kBlocks) {
    // find succeeds only if the file's exact bytes, comments included, appear in the embedded
    // template.
    EXPECT_NE(stylesheet.find(read_block(block.file)), std::string_view::npos) << block.file;
  }
}

}  // namespace
}  // namespace vellora::generators
