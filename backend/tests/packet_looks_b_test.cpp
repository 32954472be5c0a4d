// The field-notes, editorial-ledger and modular-blocks stylesheet blocks: every rule stays under
// its own template's body class, only known placeholders are used, and no block takes over the
// interior pages' ::after layer, which carries the watermark.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

// Ties one stylesheet file to the body class that all of its rules must start under.
struct TemplateBlock {
  const char* file;
  const char* body_class;  // without the leading "body."
};

// Each of these three templates has a single file.
constexpr TemplateBlock kBlocks[] = {
    {"22-field-notes.css", "template-field-notes"},
    {"23-editorial-ledger.css", "template-editorial-ledger"},
    {"24-modular-blocks.css", "template-modular-blocks"},
};

// A missing file records a failure and yields an empty string, which then stops the scope test at
// its non-empty check.
std::string read_block(const char* file) {
  const fs::path path =
      fs::path(VELLORA_SOURCE_ROOT) / "backend" / "generators" / "packet_css" / file;
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string strip_comments(const std::string& css) {
  std::string out;
  for (std::size_t i = 0; i < css.size(); ++i) {
    if (css.compare(i, 2, "/*") == 0) {
      const std::size_t end = css.find("*/", i + 2);
      if (end == std::string::npos) {
        ADD_FAILURE() << "unterminated comment";
        return out;
      }
      i = end + 1;
      continue;
    }
    out += css[i];
  }
  return out;
}

std::string trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) {
    return "";
  }
  // Text that is all whitespace trims to an empty string, which is how the final check recognises
  // a stylesheet with nothing after its last rule.
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Top-level rule preludes (selector lists and at-rule heads); fails the test on unbalanced braces.
std::vector<std::string> rule_preludes(const std::string& css) {
  std::vector<std::string> preludes;
  std::string prelude;
  int depth = 0;
  // Quotes are tracked at every depth, and quoted text at depth 0 stays in the prelude, so a brace
  // inside a quoted attribute value or content string neither opens nor closes a rule.
  char quote = 0;
  for (const char c : css) {
    if (quote != 0) {
      if (c == quote) {
        quote = 0;
      }
      if (depth == 0) {
        prelude += c;
      }
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
    }
    if (c == '{') {
      // Only a brace opened from depth 0 records a prelude, so a block such as "@media print { ...
      // }" yields just its head, which the scope test then rejects.
      if (depth++ == 0) {
        preludes.push_back(trim(prelude));
        prelude.clear();
      }
      continue;
    }
    if (c == '}') {
      // Braces are counted, not matched; a "}" at depth 0 is reported here.
      EXPECT_GT(depth, 0) << "unbalanced closing brace";
      --depth;
      continue;
    }
    if (depth == 0) {
      prelude += c;
    }
  }
  EXPECT_EQ(depth, 0) << "unclosed block";
  // A trailing selector with no body would otherwise be silently ignored.
  EXPECT_EQ(trim(prelude), "") << "text after the last rule";
  return preludes;
}

// Splits a selector list at the commas that are not inside parentheses.
std::vector<std::string> selectors_of(const std::string& prelude) {
  // Each piece is trimmed, and a trailing comma leaves an empty last selector, which fails the
  // prefix check.
  std::vector<std::string> selectors;
  std::string current;
  int parens = 0;
  for (const char c : prelude) {
    if (c == '(') {
      ++parens;
    } else if (c == ')') {
      --parens;
    }
    if (c == ',' && parens == 0) {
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

TEST(PacketTemplateLooks, EveryRuleIsScopedToItsTemplate) {
  for (const auto& block : kBlocks) {
    SCOPED_TRACE(block.file);
    // Built with the "body." prefix so that every selector can be compared against it directly.
    const std::string scope = std::string("body.") + block.body_class;
    const auto preludes = rule_preludes(strip_comments(read_block(block.file)));
    ASSERT_FALSE(preludes.empty());
    for (const auto& prelude : preludes) {
      // At-rule heads are kept whole, so "@page template-field-notes" must match exactly, and
      // "@page" alone or "@page :first" fails.
      if (prelude.rfind("@page", 0) == 0) {
        // A page rule reaches only the sheets that the block's own body names.
        EXPECT_EQ(prelude, std::string("@page ") + block.body_class);
        continue;
      }
      // Any other at-rule, such as @media, ends this block's checks, because its nested rules were
      // never split out.
      ASSERT_NE(prelude.front(), '@') << "unexpected at-rule: " << prelude;
      for (const auto& selector : selectors_of(prelude)) {
        if (selector.rfind(scope, 0) != 0) {
          ADD_FAILURE() << "not under " << scope << ": " << selector;
          continue;
        }
        // A selector that is exactly the scope reads as followed by a space and passes; in
        // "body.template-field-notes-x" the next character is '-', which fails.
        const char after = selector.size() > scope.size() ? selector[scope.size()] : ' ';
        EXPECT_TRUE(std::isspace(static_cast<unsigned char>(after)) || after == '.' || after == ':')
            << "another template's class: " << selector;
        std::smatch page_after;
        // For "body.template-x .page.cover::after" the match is ".page.cover::after", which names
        // .cover and passes. ".page:not(.cover)::after" also contains ".cover", but the :not check
        // rejects it, so the interior pages' ::after stays with the shared rules.
        if (std::regex_search(selector, page_after, kPageAfter)) {
          const std::string compound = page_after.str();
          const bool cover_only = compound.find(".cover") != std::string::npos &&
                                  compound.find(":not(.cover)") == std::string::npos;
          EXPECT_TRUE(cover_only) << "the watermark layer is the shared rules': " << selector;
        }
      }
    }
  }
}

TEST(PacketTemplateLooks, UsesOnlyKnownPlaceholders) {
  const std::set<std::string> known = {"PRIMARY", "ACCENT",      "BLUE",      "TEAL",
                                       "GREEN",   "GREEN_SOFT",  "PURPLE",    "PURPLE_SOFT",
                                       "ORANGE",  "ORANGE_SOFT", "TEXT",      "BORDER",
                                       "SOFT",    "CARD",        "BODY_FONT", "HEADING_FONT"};
  // An empty name is allowed by the regex, so "@@@@" matches and is reported as unknown.
  const std::regex placeholder("@@([A-Z_]*)@@");
  for (const auto& block : kBlocks) {
    SCOPED_TRACE(block.file);
    std::string css = read_block(block.file);
    for (std::sregex_iterator it(css.begin(), css.end(), placeholder), end; it != end; ++it) {
      EXPECT_TRUE(known.count((*it)[1].str())) << (*it)[0].str();
    }
    // Whatever is left after the known placeholders are removed must carry no marker.
    css = std::regex_replace(css, placeholder, "x");
    EXPECT_EQ(css.find("@@"), std::string::npos) << "malformed placeholder";
  }
}

}  // namespace
