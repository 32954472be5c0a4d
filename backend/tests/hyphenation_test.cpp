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
      // A browser breaks after a typed hyphen on its own, after a slash between words only at
      // an opportunity; a short token is left as typed.
      {"Social/Emotional/Behavioral and/or", "Social/Emotional/Behavioral and/or",
       "<span class=\"long-word\">Social/<wbr>Emo<wbr>tional/<wbr>Be"},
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

// What a teacher types for a time, a time range or a month with its year is kept on one line,
// as typed; ordinary words and numbers beside it are not.
TEST(Hyphenation, TimesAndMonthsWithTheirYearsAreKeptWhole) {
  struct Case {
    const char* text;
    const char* kept;  // the run kept whole, or "" for none
  };
  const Case cases[] = {
      {"Arrival 8:15-9:00 daily", "8:15-9:00"},
      {"Arrival 8:15 - 9:00 daily", "8:15 - 9:00"},
      {"Arrival 8:15\u20139:00 daily", "8:15\u20139:00"},
      {"1st (7:50-8:42)", "(7:50-8:42)"},
      {"Lunch 11:40-12:10.", "11:40-12:10."},
      {"Starts 10:30 a.m. sharp", "10:30 a.m."},
      {"Starts 10:30am sharp", "10:30am"},
      {"Pick-up at 1:05 PM, then home", "1:05 PM,"},
      {"From 8:15 a.m. - 9:00 a.m. in room 4", "8:15 a.m. - 9:00 a.m."},
      {"Ends at 3 pm", "3 pm"},
      {"Review by May 2027 at the latest", "May 2027"},
      {"Review on May 14, 2027.", "May 14, 2027."},
      {"Review in Sept. 2027", "Sept. 2027"},
      {"Review on 14 May 2027", "14 May 2027"},
      {"Reviewed 2027-02-18 again", "2027-02-18"},
      // Not times or dates: nothing is glued.
      {"The team may 2 days", ""},
      {"Grade 4, room 12-B, 2027-02-18-ish", ""},
      {"Read pages 8:15 to 9:00", ""},
      {"Mayor 2027 visit", ""},
      {"Score 10 amazing", ""},
      {"Speech-Language", ""},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.text);
    for (const std::string& html :
         {html_with_whole_dates(each.text), html_with_hyphenation(each.text)}) {
      EXPECT_EQ(without_markup(html), each.text);
      const std::string kept(each.kept);
      if (kept.empty()) {
        EXPECT_EQ(html.find("date-text"), std::string::npos) << html;
      } else {
        EXPECT_NE(html.find("<span class=\"date-text\">" + kept + "</span>"), std::string::npos)
            << html;
      }
    }
  }
  // A line feed always breaks, also between a month and its year.
  EXPECT_EQ(html_with_whole_dates_and_line_breaks("May\n2027"), "May<br>2027");
}

}  // namespace
}  // namespace vellora::generators
