// Break aids for long words: markup only (spans and <wbr>), never a character of the text.
#include "generators/document/hyphenation.h"

#include <gtest/gtest.h>

#include <string>

namespace vellora::generators {
namespace {

// The text a reader gets back from the markup: tags dropped.
std::string without_markup(const std::string& html) {
  std::string text;
  bool in_tag = false;
  for (const char c : html) {
    if (c == '<') in_tag = true;
    if (!in_tag) text += c;
    if (c == '>') in_tag = false;
  }
  return text;
}

TEST(Hyphenation, MarksLongWordsWithBreakOpportunitiesThatLeaveTheTextAsTyped) {
  struct Case {
    const char* text;
    const char* escaped;   // the text escaped for HTML
    const char* contains;  // a piece of the markup
  };
  const Case cases[] = {
      // A short word stays as it is.
      {"Reading and math", "Reading and math", "Reading and math"},
      // A long word is one piece with break opportunities at its hyphenation points.
      {"Comprehension", "Comprehension", "<span class=\"long-word\">Com<wbr>pre<wbr>hen<wbr>sion"},
      // A joined name is one piece, its hyphen inside it.
      {"Ann Montgomery-Villanueva", "Ann Montgomery-Villanueva",
       "Ann <span class=\"long-word\">Mont<wbr>gomery-"},
      // A long token without long words (a code, a URL's parts) is one piece too.
      {"ID 1234-5678-9012-3456-7890", "ID 1234-5678-9012-3456-7890",
       "<span class=\"long-word\">1234-5678-9012-3456-7890</span>"},
      // Escaped characters stay escaped, once.
      {"Smith & Featherstonehaugh", "Smith &amp; Featherstonehaugh", "Smith &amp; <span"},
      // A date is never broken between its parts.
      {"Due 2026-09-17, then 5/10.", "Due 2026-09-17, then 5/10.",
       "<span class=\"date-text\">2026-09-17,</span> then <span class=\"date-text\">5/10.</span>"},
      // So is a date in brackets.
      {"(next check 2027-03-04),", "(next check 2027-03-04),",
       "check <span class=\"date-text\">2027-03-04),</span>"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.text);
    const std::string html = html_with_hyphenation(each.text);
    EXPECT_NE(html.find(each.contains), std::string::npos) << html;
    EXPECT_EQ(without_markup(html), each.escaped);
    EXPECT_EQ(hyphenated_html(each.escaped), html);
    EXPECT_EQ(html.find("&shy;"), std::string::npos);
  }
}

// Running text has whole lines for its words: only its dates are marked, each kept on one line.
TEST(Hyphenation, RunningTextKeepsItsDatesWholeAndNothingElseMarked) {
  EXPECT_EQ(html_with_whole_dates("Comprehension & review (2027-02-18), 3/4/2027."),
            "Comprehension &amp; review <span class=\"date-text\">(2027-02-18),</span> "
            "<span class=\"date-text\">3/4/2027.</span>");
  EXPECT_EQ(html_with_whole_dates_and_line_breaks("Due\n2027-02-18\n"),
            "Due<br><span class=\"date-text\">2027-02-18</span><br>");
  EXPECT_EQ(html_with_whole_dates("Grade 4, room 12-B, 2027-02-18-ish"),
            "Grade 4, room 12-B, 2027-02-18-ish");
}

}  // namespace
}  // namespace vellora::generators
