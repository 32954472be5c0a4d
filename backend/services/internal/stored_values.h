#pragma once
// Private to the services layer: how the read model reads the values of a project's stored JSON
// texts (its settings, a version's page plan, a sheet's configuration), which hand edits and
// older versions may have left in any shape. Every reader answers for a value of the wrong kind
// instead of throwing.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "schemas/record.h"
#include "services/record_lists.h"

namespace vellora::services::internal {

// The text cut to `limit` code points.
std::string cut(std::string_view text, std::size_t limit);

// The object's member, or nothing when the value is no object or lacks the key.
const nlohmann::json* member(const nlohmann::json& object, std::string_view key);
// The object's member, or null.
const nlohmann::json& setting(const nlohmann::json& settings, std::string_view key);

// A stored value as text: numbers and booleans written out; nothing for null or a missing value.
std::optional<std::string> text_of(const nlohmann::json* value);
// The value's text, or `fallback` when it has none or an empty one.
std::string text_or(const nlohmann::json* value, std::string_view fallback = {});
// A stored value as a whole number: numbers cut, numeric texts read; nothing otherwise.
std::optional<std::int64_t> whole_number_of(const nlohmann::json* value);
// A stored value as a boolean by its truth: empty texts, lists and objects and zero are false.
bool flag_of(const nlohmann::json* value, bool fallback);

// The JSON document of the text, or `fallback` when it is no JSON or null.
nlohmann::json parse_object(std::string_view text, nlohmann::json fallback);

// Every entry of a stored list that is an object satisfying T, sorted by its position.
template <class T>
std::vector<T> records_from_list(const nlohmann::json& stored) {
  std::vector<T> items;
  if (!stored.is_array()) return items;
  for (const auto& entry : stored) {
    if (!entry.is_object()) continue;
    if (auto item = schemas::try_parse<T>(entry)) items.push_back(std::move(*item));
  }
  sort_by_position(items);
  return items;
}

}  // namespace vellora::services::internal
