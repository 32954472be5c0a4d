/*
 * Readers that take a stored JSON value of any shape and never throw on a wrong kind. member and
 * setting look a key up only inside an object. text_of, text_or, whole_number_of and flag_of turn
 * one value into a text, number or flag. parse_object parses a text and falls back instead of
 * failing.
 */
#include "services/internal/stored_values.h"

#include <charconv>
#include <system_error>

#include "common/environment.h"
#include "text/utf8.h"

namespace vellora::services::internal {

using nlohmann::json;

std::string cut(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return std::string(text);  // bytes bound the code points
  return text::truncate_code_points(text, limit);
}

const json* member(const json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

const json& setting(const json& settings, std::string_view key) {
  // A default json is null; being static, the returned reference stays valid after the call.
  static const json kMissing;
  const json* value = member(settings, key);
  return value ? *value : kMissing;
}

std::optional<std::string> text_of(const json* value) {
  if (value == nullptr || value->is_null()) return std::nullopt;
  if (value->is_string()) return value->get<std::string>();
  if (value->is_boolean()) return value->get<bool>() ? "true" : "false";
  // Numbers, arrays and objects come back as compact JSON text, so 3.5 gives "3.5".
  return value->dump();
}

std::string text_or(const json* value, std::string_view fallback) {
  auto text = text_of(value);
  return text && !text->empty() ? *text : std::string(fallback);
}

std::optional<std::int64_t> whole_number_of(const json* value) {
  if (value == nullptr) return std::nullopt;
  if (value->is_number_integer() || value->is_number_unsigned()) return value->get<std::int64_t>();
  // The cast cuts toward zero: 2.9 gives 2 and -2.9 gives -2.
  if (value->is_number_float()) return static_cast<std::int64_t>(value->get<double>());
  if (value->is_boolean()) return value->get<bool>() ? 1 : 0;
  if (value->is_string()) {
    const std::string text = trim_white_space(value->get<std::string>());
    std::int64_t number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be read, so "12a" stops at 'a' and gives nothing.
    if (error == std::errc{} && end == text.data() + text.size() && !text.empty()) return number;
  }
  return std::nullopt;
}

bool flag_of(const json* value, bool fallback) {
  if (value == nullptr || value->is_null()) return fallback;
  if (value->is_boolean()) return value->get<bool>();
  // Integers pass this too; any nonzero value, 0.5 included, is true.
  if (value->is_number()) return value->get<double>() != 0.0;
  if (value->is_string() || value->is_array() || value->is_object()) return !value->empty();
  return fallback;
}

// Returned apart so that the parsed value is moved out, not copied: the conditional operator
// would copy it.
json parse_object(std::string_view text, json fallback) {
  // With exceptions off, bad text yields a discarded value instead of throwing.
  json value = json::parse(text, nullptr, false);
  if (value.is_discarded() || value.is_null()) return fallback;
  return value;
}

}  // namespace vellora::services::internal
