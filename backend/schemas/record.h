#pragma once
// The record layer: every JSON object that enters or leaves the backend is read into, checked
// against and written from a plain C++ struct whose fields are declared once in a table
// (record_builder.h). This header is the part every caller needs; it stays light.
//
//   GoalsDraft draft = parse_json_text<GoalsDraft>(request.body, {"body"});  // ValidationError
//   GoalsDraft same = parse<GoalsDraft>(json_value, {"body"});               // ValidationError
//   BrandKit kit = parse_stored<BrandKit>(settings["brand_kit"]);      // RecordInvariantError
//   std::optional<ThemeOption> item = try_parse<ThemeOption>(file_item);     // nothing if bad
//   std::optional<ProjectDetail> d = try_take<ProjectDetail>(compact.root()); // texts moved
//   std::string text = to_json_text(detail);        // checks, then writes; RecordInvariantError
//   nlohmann::json value = to_json(detail);         // the same, as a value (keys sorted)
//   nlohmann::ordered_json kept = to_ordered_json(detail);  // as a value in declared order
//   validate(detail);                               // only the check; RecordInvariantError
//   nlohmann::json ref = schema_ref<GoalsDraft>();  // {"$ref": "#/components/schemas/GoalsDraft"}
#include <chrono>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "schemas/text_map.h"

namespace vellora::json {
class CompactJson;  // json/compact_json.h
}  // namespace vellora::json

namespace vellora::schemas {

// A calendar date, written "YYYY-MM-DD".
using Date = std::chrono::year_month_day;
// A point in time in UTC, written in ISO 8601 with the offset "+00:00".
using DateTime = std::chrono::sys_time<std::chrono::microseconds>;

// The field table of one record type; built in the record's .cpp file (record_builder.h).
class RecordSpec;
// One error of a record that does not fit its declaration (schemas/validation_error.h, which
// callers that catch ValidationError include).
struct FieldError;

template <class T>
concept Record = requires {
  { T::spec() } -> std::same_as<const RecordSpec&>;
};

// A record that the backend built, or read back from its own storage, breaks a rule of its
// declaration. This is a fault of the backend, not of the client: answers turn it into 500.
class RecordInvariantError : public std::logic_error {
 public:
  RecordInvariantError(std::string_view record_name, std::vector<FieldError> errors);
  // Out of line: FieldError is complete only in the record layer's own code.
  RecordInvariantError(const RecordInvariantError& other);
  RecordInvariantError& operator=(const RecordInvariantError& other);
  ~RecordInvariantError() override;

  const std::vector<FieldError>& errors() const noexcept { return errors_; }

 private:
  std::vector<FieldError> errors_;
};

// Location words that start a request error's `loc`: body, query or path.
using LocPrefix = std::initializer_list<std::string_view>;

namespace detail {
// The record's table, after checking that it was built for T itself (a derived record must
// declare its own spec()).
const RecordSpec& checked_spec(const RecordSpec& spec, const std::type_info& type);
template <Record T>
const RecordSpec& spec_of() {
  return checked_spec(T::spec(), typeid(T));
}
void parse_record(const RecordSpec& spec, const nlohmann::json& value, void* out, LocPrefix prefix);
void parse_record(const RecordSpec& spec, const nlohmann::ordered_json& value, void* out,
                  LocPrefix prefix);
void parse_stored_record(const RecordSpec& spec, const nlohmann::json& value, void* out);
bool try_parse_record(const RecordSpec& spec, const nlohmann::json& value, void* out);
bool try_take_record(const RecordSpec& spec, json::CompactJson& value, void* out);
void parse_record_text(const RecordSpec& spec, std::string_view text, void* out, LocPrefix prefix);
void parse_record_query(const RecordSpec& spec,
                        const std::vector<std::pair<std::string, std::string>>& query, void* out);
// Writes `count` records laid out `stride` bytes apart; as a JSON list when `as_list`.
std::string write_records(const RecordSpec& spec, const void* first, std::size_t count,
                          std::size_t stride, bool as_list);
void validate_record(const RecordSpec& spec, const void* record);
nlohmann::json record_to_json(const RecordSpec& spec, const void* record);
nlohmann::ordered_json record_to_ordered_json(const RecordSpec& spec, const void* record);
nlohmann::json record_schema(const RecordSpec& spec);
nlohmann::json record_schema_ref(const RecordSpec& spec);
std::string_view record_name(const RecordSpec& spec);
}  // namespace detail

// Reads a record from a JSON value; every error found is thrown together as ValidationError,
// each located by `prefix` followed by field names and list indexes.
template <Record T>
T parse(const nlohmann::json& value, LocPrefix prefix = {}) {
  T record{};
  detail::parse_record(detail::spec_of<T>(), value, &record, prefix);
  return record;
}

// The same for a value that keeps the order of its keys, as maps keep theirs.
template <Record T>
T parse(const nlohmann::ordered_json& value, LocPrefix prefix = {}) {
  T record{};
  detail::parse_record(detail::spec_of<T>(), value, &record, prefix);
  return record;
}

// Reads a record that the backend stored itself (a JSON column, a library item), where a rule
// broken is the backend's fault: throws RecordInvariantError, like an answer would.
template <Record T>
T parse_stored(const nlohmann::json& value) {
  T record{};
  detail::parse_stored_record(detail::spec_of<T>(), value, &record);
  return record;
}

// Reads a record where a value that breaks a rule is simply left out (skipped list items, a
// settings file that falls back to defaults): nothing when any rule is broken.
template <Record T>
std::optional<T> try_parse(const nlohmann::json& value) {
  T record{};
  if (!detail::try_parse_record(detail::spec_of<T>(), value, &record)) return std::nullopt;
  return record;
}

// The same for a compact value that the read uses up: its texts are moved into the record, so
// that a large value is not held twice. What is left of the value is unspecified.
template <Record T>
std::optional<T> try_take(json::CompactJson& value) {
  T record{};
  if (!detail::try_take_record(detail::spec_of<T>(), value, &record)) return std::nullopt;
  return record;
}

// Reads a record from JSON text, such as a request body; maps keep the order of the text.
// Text that is not JSON is one error of type "json_invalid" located at `prefix` and the byte
// offset.
template <Record T>
T parse_json_text(std::string_view text, LocPrefix prefix = {}) {
  T record{};
  detail::parse_record_text(detail::spec_of<T>(), text, &record, prefix);
  return record;
}

// Reads a record of plain fields (texts, whole numbers, booleans, dates) from query
// parameters, located by "query" and the parameter's name. The last value of a repeated
// parameter counts; parameters that the record does not declare are ignored.
template <Record T>
T parse_query(const std::vector<std::pair<std::string, std::string>>& query) {
  T record{};
  detail::parse_record_query(detail::spec_of<T>(), query, &record);
  return record;
}

// Checks a record against its declaration; throws RecordInvariantError with every error.
template <Record T>
void validate(const T& record) {
  detail::validate_record(detail::spec_of<T>(), &record);
}

// Compact UTF-8 JSON of a checked record: every declared field, in declared order, null where
// empty. Throws RecordInvariantError when the record breaks a rule.
template <Record T>
std::string to_json_text(const T& record) {
  return detail::write_records(detail::spec_of<T>(), &record, 1, sizeof(T), false);
}

template <Record T>
std::string to_json_text(const std::vector<T>& records) {
  return detail::write_records(detail::spec_of<T>(), records.data(), records.size(), sizeof(T),
                               true);
}

// The checked record as a JSON value. nlohmann::json sorts the keys of every object, the
// records' maps included; to_ordered_json keeps the declared order and the maps' order.
template <Record T>
auto to_json(const T& record) {
  return detail::record_to_json(detail::spec_of<T>(), &record);
}

template <Record T>
auto to_ordered_json(const T& record) {
  return detail::record_to_ordered_json(detail::spec_of<T>(), &record);
}

// The JSON Schema of a record, and a reference to it under "#/components/schemas/".
template <Record T>
auto record_schema() {
  return detail::record_schema(detail::spec_of<T>());
}

template <Record T>
auto schema_ref() {
  return detail::record_schema_ref(detail::spec_of<T>());
}

template <Record T>
std::string_view record_name() {
  return detail::record_name(detail::spec_of<T>());
}

// Every record of the HTTP interface by name, with its schema: the components of the
// OpenAPI document.
nlohmann::json all_record_schemas();

}  // namespace vellora::schemas
