// The shared naming and date rules of the project operations.
#include <gtest/gtest.h>

#include "service_rules/naming_rules.h"

namespace vellora::services {
namespace {

using std::chrono::year;

TEST(NamingRules, SplitName) {
  EXPECT_EQ(_split_name("  Ana  María López "),
            (std::pair<std::string, std::string>{"Ana", "María López"}));
  EXPECT_EQ(_split_name("   "), (std::pair<std::string, std::string>{"", ""}));
  EXPECT_EQ(_split_name("Ana"), (std::pair<std::string, std::string>{"Ana", ""}));
}

TEST(NamingRules, InitialsKeepWholeCharacters) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"mary ann de la cruz", "MADL"},
      {"élodie ñúñez", "ÉÑ"},
      {"", ""},
      {"   ", ""},
      // An emoji with a skin tone and a joined part, and one alone.
      {"Zoë 🦊 O'Brien 👩🏽‍🏫", "Z🦊O👩🏽‍🏫"},
      // A letter with its accent written as a second code point: upper-cased, accent kept.
      {"e\u0301lodie", "E\u0301"},
      // A flag of two regional indicators, and a family joined from four people.
      {"🇨🇦 👨‍👩‍👧‍👦 ana", "🇨🇦👨‍👩‍👧‍👦A"},
      // Bytes that are not UTF-8 stay as they are, one at a time ("\x41" is "A").
      {"\xff\xfe ana", "\xff\x41"},
  };
  for (const auto& [name, initials] : cases) {
    EXPECT_EQ(derive_initials(name), initials) << name;
  }
}

TEST(NamingRules, SchoolYearTurnsInJuly) {
  EXPECT_EQ(suggest_school_year(year{2027} / 6 / 30), "2026-2027");
  EXPECT_EQ(suggest_school_year(year{2027} / 7 / 1), "2027-2028");
  EXPECT_EQ(suggest_school_year(year{2027} / 2 / 18), "2026-2027");
  EXPECT_EQ(suggest_school_year(std::nullopt), "");
}

TEST(NamingRules, SlugsFileNamesAndDates) {
  EXPECT_EQ(_slug("Ana López - 2026/27"), "ana-l-pez-2026-27");
  EXPECT_EQ(_slug("!!!"), "student-packet");
  EXPECT_EQ(default_export_filename("", ""), "Student - Service Packet - School Year.pdf");
  EXPECT_EQ(default_export_filename("Ana", "2026-2027", ""), "Ana - Packet - 2026-2027.pdf");
  EXPECT_EQ(_format_date(year{2027} / 2 / 18), "2027-02-18");
  EXPECT_EQ(_format_date(std::nullopt), "Not entered");
}

}  // namespace
}  // namespace vellora::services
