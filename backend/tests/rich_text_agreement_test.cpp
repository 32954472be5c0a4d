// The rich-text sanitiser against the table of inputs and kept markup that the web UI's editor
// is tested on too, and against the allow-list that the editor reduces outside markup to: the
// two must keep the same elements and attributes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "generators/document/rich_text.h"
#include "support/temp_dir.h"

namespace vellora::generators {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Reads a JSON file from the folder named by VELLORA_CONTRACT_DIR, the same files the editor's
// tests read.
json read_rich_text_file(const char* name) {
  return json::parse(testing::read_file(fs::path(VELLORA_CONTRACT_DIR) / name));
}

// sanitize_rich_text returns pieces. They are joined here so that the output can be compared as
// one string.
std::string sanitized(std::string_view html) {
  std::string joined;
  for (const std::string& piece : sanitize_rich_text(html)) joined += piece;
  return joined;
}

TEST(RichTextAgreement, SanitisesEveryInputOfTheSharedTableAsListed) {
  const json table = read_rich_text_file("sanitizerAgreement.json");
  // The test fails if the table has no cases, rather than passing with nothing checked.
  ASSERT_FALSE(table.at("cases").empty());
  for (const json& entry : table.at("cases")) {
    EXPECT_EQ(sanitized(entry.at("html").get<std::string>()), entry.at("kept").get<std::string>())
        << entry.at("name").get<std::string>();
  }
}

// Each allowed tag is given every cell attribute with the value "3" plus a title. Title is always
// dropped, and the cell attributes are kept only on cell tags. For td this expects <td colspan="3"
// rowspan="3">x</td>, if those are the cell attributes. A tag listed without an end tag, such as
// br, gives <br>x.
TEST(RichTextAgreement, KeepsExactlyTheEditorsAllowList) {
  const json allow_list = read_rich_text_file("sanitizerAllowList.json");
  const json& without_end_tag = allow_list.at("tagsWithoutEndTag");
  const json& cell_tags = allow_list.at("cellTags");
  for (const json& entry : allow_list.at("tags")) {
    const std::string tag = entry.get<std::string>();
    const bool has_end_tag =
        std::find(without_end_tag.begin(), without_end_tag.end(), entry) == without_end_tag.end();
    const bool is_cell = std::find(cell_tags.begin(), cell_tags.end(), entry) != cell_tags.end();
    std::string attributes;
    std::string kept_attributes;
    for (const json& attribute : allow_list.at("cellAttributes")) {
      attributes += " " + attribute.get<std::string>() + "=\"3\"";
      if (is_cell) kept_attributes += " " + attribute.get<std::string>() + "=\"3\"";
    }
    EXPECT_EQ(sanitized("<" + tag + attributes + " title=\"t\">x</" + tag + ">"),
              "<" + tag + kept_attributes + ">x" + (has_end_tag ? "</" + tag + ">" : ""))
        << tag;
  }
  // Each dropped tag is removed, and its text stays inside the surrounding div.
  for (const json& entry : read_rich_text_file("sanitizerAgreement.json").at("droppedTags")) {
    const std::string tag = entry.get<std::string>();
    EXPECT_EQ(sanitized("<div><" + tag + " title=\"t\">x</" + tag + "></div>"), "<div>x</div>")
        << tag;
  }
}

}  // namespace
}  // namespace vellora::generators
