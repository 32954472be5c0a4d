#pragma once
// What the record layer asks of a JSON value it reads: nlohmann::json (lent, so const),
// nlohmann::ordered_json (a request body, owned) and CompactJson (a large backup, owned) all
// answer these questions alike, so one template reads each of them.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>

namespace vellora::json {

template <class Json>
concept JsonInput = requires(Json& value, std::size_t index) {
  { value.is_null() } -> std::convertible_to<bool>;
  { value.is_boolean() } -> std::convertible_to<bool>;
  { value.is_number_integer() } -> std::convertible_to<bool>;
  { value.is_number_unsigned() } -> std::convertible_to<bool>;
  { value.is_number_float() } -> std::convertible_to<bool>;
  { value.is_string() } -> std::convertible_to<bool>;
  { value.is_array() } -> std::convertible_to<bool>;
  { value.is_object() } -> std::convertible_to<bool>;
  { value.size() } -> std::convertible_to<std::size_t>;
  value[index];
  value.begin() != value.end();
  value.begin().key();
  value.begin().value();
  { value.template get<std::int64_t>() } -> std::convertible_to<std::int64_t>;
  { value.template get<bool>() } -> std::convertible_to<bool>;
  { value.template get_ref<const std::string&>() } -> std::same_as<const std::string&>;
};

}  // namespace vellora::json
