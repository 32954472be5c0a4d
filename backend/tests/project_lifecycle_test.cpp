// The shared naming and date rules of the project operations.
#include <gtest/gtest.h>

#include "service_rules/naming_rules.h"

namespace vellora::services {
namespace {

using std::chrono::year;

TEST(NamingRules, SplitNameAndInitials) {
  EXPECT_EQ(_split_name("  Ana  María López "),
            (std::pair<std::string, std::string>{"Ana", "María López"}));
  EXPECT_EQ(_split_name("   "), (std::pair<std::string, std::string>{"", ""}));
  EXPECT_EQ(_split_name("Ana"), (std::pair<std::string, std::string>{"Ana", ""}));
  EXPECT_EQ(derive_initials("mary ann de la cruz"), "MADL");
  EXPECT_EQ(derive_initials("élodie ñúñez"), "ÉÑ");
  EXPECT_EQ(derive_initials(""), "");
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
