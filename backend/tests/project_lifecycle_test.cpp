// The shared naming and date rules of the project operations.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "schemas/project_records.h"
#include "schemas/record.h"
#include "schemas/validation_error.h"
#include "service_rules/naming_rules.h"
#include "support/temp_dir.h"

namespace vellora::services {
namespace {

using std::chrono::year;

TEST(NamingRules, SplitName) {
  EXPECT_EQ(_split_name("  Ana  María López "),
            (std::pair<std::string, std::string>{"Ana", "María López"}));
  EXPECT_EQ(_split_name("   "), (std::pair<std::string, std::string>{"", ""}));
  EXPECT_EQ(_split_name("Ana"), (std::pair<std::string, std::string>{"Ana", ""}));
}

// The table that the page's automatic initials are tested on too: both sides make the same
// initials, and never more than the initials field takes.
TEST(NamingRules, InitialsAgreeWithThePageAndFitTheirField) {
  const nlohmann::json table = nlohmann::json::parse(
      testing::read_file(std::filesystem::path(VELLORA_CONTRACT_DIR) / "initialsAgreement.json"));
  ASSERT_EQ(table["fieldLimit"], schemas::STUDENT_INITIALS_MAX_LENGTH);
  ASSERT_FALSE(table["cases"].empty());
  for (const auto& c : table["cases"]) {
    const std::string initials = derive_initials(c["input"].get<std::string>());
    EXPECT_EQ(initials, c["initials"].get<std::string>()) << c["name"];
    schemas::StudentDraft draft;
    draft.initials = initials;
    EXPECT_NO_THROW(schemas::parse<schemas::StudentDraft>(schemas::to_json(draft))) << c["name"];
  }
  // Bytes that are not UTF-8 stay as they are, one at a time ("\x41" is "A").
  EXPECT_EQ(derive_initials("\xff\xfe ana"), "\xff\x41");
}

// The same table's typed initials: the field counts code points, as the page that cuts them
// does, so what the page keeps is always taken and what it leaves out would have been refused.
TEST(NamingRules, TypedInitialsFitTheFieldAsThePageCountsThem) {
  const nlohmann::json table = nlohmann::json::parse(
      testing::read_file(std::filesystem::path(VELLORA_CONTRACT_DIR) / "initialsAgreement.json"));
  ASSERT_FALSE(table["typed"].empty());
  nlohmann::json body = schemas::to_json(schemas::StudentDraft{});
  for (const auto& c : table["typed"]) {
    body["initials"] = c["kept"];
    EXPECT_NO_THROW(schemas::parse<schemas::StudentDraft>(body)) << c["name"];
    body["initials"] = c["typed"];
    if (c["fits"].get<bool>()) {
      EXPECT_NO_THROW(schemas::parse<schemas::StudentDraft>(body)) << c["name"];
    } else {
      EXPECT_THROW(schemas::parse<schemas::StudentDraft>(body), schemas::ValidationError)
          << c["name"];
    }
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
