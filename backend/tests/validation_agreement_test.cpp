// The step validators against the table of drafts and issues that the web UI's client validators
// are tested on too: both sides must flag the same fields with the same messages, apart from the
// wording differences the table lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "schemas/project_records.h"
#include "schemas/record.h"
#include "schemas/validation_error.h"
#include "service_rules/project_validation.h"
#include "support/temp_dir.h"

namespace vellora::services {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Issues = std::vector<std::pair<std::string, std::string>>;

json read_agreement() {
  return json::parse(
      testing::read_file(fs::path(VELLORA_CONTRACT_DIR) / "validationAgreement.json"));
}

// Objects merged key by key; lists and other values replace the base's.
json laid_over(const json& base, const json& patch) {
  if (!base.is_object() || !patch.is_object()) return patch;
  json merged = base;
  for (const auto& [key, value] : patch.items())
    merged[key] = laid_over(base.contains(key) ? base[key] : json(), value);
  return merged;
}

template <typename Item>
std::vector<Item> items_of(const json& base, const json& input) {
  std::vector<Item> items;
  for (const json& patch : input) items.push_back(schemas::parse<Item>(laid_over(base, patch)));
  return items;
}

// Each step's validator over the table's input, read through the records as a request would be.
schemas::StepValidation validated(const std::string& step, const json& base, const json& input) {
  if (step == "student_setup")
    return validate_student_setup(
        schemas::parse<schemas::StudentSetupDraft>(laid_over(base, input)));
  if (step == "goals") return validate_goals(items_of<schemas::GoalResponse>(base, input));
  if (step == "at_a_glance") {
    return validate_at_a_glance(schemas::AtAGlanceResponse{
        .id = std::nullopt, .sections = items_of<schemas::AtAGlanceSectionDraft>(base, input)});
  }
  if (step == "data_sheets")
    return validate_data_sheets(items_of<schemas::DataSheetResponse>(base, input));
  throw std::invalid_argument("no step " + step);
}

Issues sorted(Issues issues) {
  std::sort(issues.begin(), issues.end());
  return issues;
}

TEST(ValidationAgreement, FindsTheIssuesOfTheSharedTable) {
  const json table = read_agreement();
  const auto wording = table.at("backendWording").get<std::map<std::string, std::string>>();
  ASSERT_FALSE(table.at("cases").empty());
  for (const json& entry : table.at("cases")) {
    const std::string name = entry.at("name").get<std::string>();
    const std::string step = entry.at("step").get<std::string>();
    const json& base = table.at("bases").at(step);
    if (entry.value("backendRefuses", false)) {
      EXPECT_THROW(validated(step, base, entry.at("input")), schemas::ValidationError) << name;
      continue;
    }
    Issues expected;
    for (const json& issue : entry.at("issues")) {
      const std::string message = issue.at(1).get<std::string>();
      const auto reworded = wording.find(message);
      expected.emplace_back(issue.at(0).get<std::string>(),
                            reworded == wording.end() ? message : reworded->second);
    }
    const schemas::StepValidation validation = validated(step, base, entry.at("input"));
    Issues found;
    for (const auto& issue : validation.issues) found.emplace_back(issue.field, issue.message);
    // The backend orders a data sheet's checks its own way; its own tests hold that order.
    EXPECT_EQ(sorted(found), sorted(expected)) << name;
    EXPECT_EQ(validation.is_complete, expected.empty()) << name;
  }
}

}  // namespace
}  // namespace vellora::services
