// The compact value of a backup answers as the nlohmann::json value of the same text would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "json/compact_json.h"
#include "json/json_text.h"

namespace {

using nlohmann::json;
using vellora::json::CompactJson;

// Rebuilds a nlohmann::json from a CompactJson tree so the two can be compared with ==. Any key
// seen twice while iterating an object fails the test, because the compact form must hold each key
// once.
json as_json(const CompactJson& value) {
  if (value.is_object()) {
    json object = json::object();
    for (auto it = value.begin(); it != value.end(); ++it) {
      EXPECT_FALSE(object.contains(it.key())) << "repeated key " << it.key();
      object[it.key()] = as_json(it.value());
    }
    return object;
  }
  if (value.is_array()) {
    json list = json::array();
    for (const auto& item : value) list.push_back(as_json(item));
    return list;
  }
  if (value.is_string()) return value.get_ref<const std::string&>();
  if (value.is_boolean()) return value.get<bool>();
  // Unsigned is asked first, so 18446744073709551615, beyond the int64 range, comes back as
  // std::uint64_t, as nlohmann::json parses it.
  if (value.is_number_unsigned()) return value.get<std::uint64_t>();
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_number_float()) return value.get<double>();
  return nullptr;
}

TEST(CompactJson, HoldsWhatNlohmannJsonHoldsKeysSortedOnceWithTheirLastValue) {
  const std::vector<std::string> texts = {
      "7",
      "\"x\"",
      "null",
      "[]",
      "{}",
      "[1, -2, 18446744073709551615, 2.5, true, false, null]",
      R"({"b": 1, "a": {"z": [], "y": {}}, "c": "t"})",
      R"({"k": 1, "j": 2, "k": 3, "k": {"a": [1]}})",
      R"([{"id": "1", "title": "A"}, {"title": "B", "id": "2", "title": "C"}])",
      "{\"\xC3\xA9\": 1, \"z\": 2, \"Z\": 3, \"\": 4}",
  };
  for (const std::string& text : texts) {
    vellora::json::CompactJsonBuilder builder;
    // The reader feeds parse events into the builder; take() then moves the finished document out
    // of it.
    ASSERT_TRUE(vellora::json::read_json_text_events(text, builder)) << text;
    const auto document = std::move(builder).take();
    const json value = as_json(document.root());
    EXPECT_EQ(value, json::parse(text)) << text;
    // Objects iterate in nlohmann::json's (sorted) order too.
    EXPECT_EQ(value.dump(), json::parse(text).dump()) << text;
  }
}

}  // namespace
