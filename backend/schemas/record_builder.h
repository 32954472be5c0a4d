#pragma once
// How a record declares its fields. Include this only in the .cpp file that builds a record's
// table; callers of records need record.h alone.
//
//   const RecordSpec& GoalDraft::spec() {
//     static const RecordSpec spec = RecordBuilder<GoalDraft>("GoalDraft")
//         .field("id", &GoalDraft::id)
//         .field("title", &GoalDraft::title, max_length(240))
//         .field("position", &GoalDraft::position, at_least(0))
//         .build();
//     return spec;
//   }
//
// A field's default is the value that the struct's member initialiser gives it; `required`
// marks a field that must be present. The member's C++ type gives the JSON type: std::string
// (text), std::int64_t (whole number), bool, Date, DateTime, nlohmann::json (any value),
// std::optional<X> (X or null), std::vector<X> (list), TextMap<X> (map), or another record.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "json/compact_json.h"
#include "json/json_input.h"
#include "schemas/record.h"
#include "schemas/validation_error.h"

namespace vellora::schemas {
namespace detail {

// The limits and rules of one field; each applies only to the kinds of value it names.
struct Rules {
  std::optional<std::size_t> min_length;  // texts, in characters (code points)
  std::optional<std::size_t> max_length;
  std::optional<std::int64_t> minimum;  // whole numbers
  std::optional<std::int64_t> maximum;
  std::optional<std::size_t> min_items;  // lists
  std::optional<std::size_t> max_items;
  std::span<const std::string_view> allowed;  // texts: exact, case-sensitive
  bool blank_to_null = false;                 // an empty text is read as null
  // Texts: empty or a CSS colour. Checked on what arrives only, so that a stored value from before
  // the rule still reads (the packet leaves it out).
  bool css_colour = false;
};

inline const Rules kNoRules{};

// One step of the way from a record down to a value: a key or a list index.
struct PathStep {
  std::string_view key;
  std::size_t index = 0;
  bool is_index = false;
};

// The state of one parse or one write: where we are, what went wrong, and where text goes.
// Whether a check keeps every error it finds, or only notes that one was found (a reader that
// leaves out what breaks a rule needs no more, and a value with millions of bad items then costs
// no memory for them).
enum class ErrorDetail { every_error, failure_only };

class Context {
 public:
  explicit Context(LocPrefix prefix, std::string* out = nullptr,
                   ErrorDetail detail = ErrorDetail::every_error)
      : prefix_(prefix), out_(out), detail_(detail) {}

  void push(std::string_view key) { path_.push_back({key, 0, false}); }
  void push(std::size_t index) { path_.push_back({{}, index, true}); }
  void pop() { path_.pop_back(); }

  void fail(std::string_view type, std::string message);
  bool failed() const { return failed_; }
  std::vector<FieldError> take_errors() { return std::move(errors_); }

  // The text being written, or null when the record is only being checked.
  std::string* out() const { return out_; }
  // Past `bytes` of text nothing more is written, only counted: an answer too large to grow by
  // copying is then written again into room of its exact size.
  void limit_output(std::size_t bytes) { output_limit_ = bytes; }
  bool output_cut() const { return output_cut_; }
  std::size_t output_size() const { return output_cut_ ? counted_ : out_ ? out_->size() : 0; }

  // Reading what arrives from outside (a request), as opposed to the backend's own records.
  void mark_incoming() { incoming_ = true; }
  bool incoming() const { return incoming_; }
  void append(std::string_view text);
  // A text as a JSON string, and a whole number.
  void append_string(std::string_view text);
  void append_number(std::int64_t value);

 private:
  LocPrefix prefix_;
  std::string* out_;
  ErrorDetail detail_;
  bool failed_ = false;
  bool incoming_ = false;
  std::size_t output_limit_ = static_cast<std::size_t>(-1);
  bool output_cut_ = false;
  std::size_t counted_ = 0;
  std::vector<PathStep> path_;
  std::vector<FieldError> errors_;
};

// The checks shared by reading and writing; each reports through the context.
void check_text(const std::string& text, const Rules& rules, Context& context);
void check_whole_number(std::int64_t value, const Rules& rules, Context& context);
void check_item_count(std::size_t count, const Rules& rules, Context& context);
void append_json_string(std::string& out, std::string_view text);
// Copies a value of any JSON into the record, refusing values nested too deeply to handle.
void copy_free_value(const nlohmann::json& in, nlohmann::json& out, Context& context);
void copy_free_value(const nlohmann::ordered_json& in, nlohmann::json& out, Context& context);
void copy_free_value(const json::CompactJson& in, nlohmann::json& out, Context& context);
void write_free_value(const nlohmann::json& value, Context& context);

void parse_date(const std::string& text, Date& out, Context& context);
void parse_date_time(const std::string& text, DateTime& out, Context& context);
void write_date(const Date& value, Context& context);
void write_date_time(const DateTime& value, Context& context);

// A nested record, read from a value that the caller owns (strings are moved out of it) or
// from one that it only lends.
void parse_record_value(const RecordSpec& spec, const nlohmann::json& in, void* out,
                        Context& context);
void parse_record_value(const RecordSpec& spec, nlohmann::ordered_json& in, void* out,
                        Context& context);
void parse_record_value(const RecordSpec& spec, json::CompactJson& in, void* out, Context& context);
void write_record_value(const RecordSpec& spec, const void* record, Context& context);

// How a query parameter's text becomes the JSON value that the field reads.
enum class QueryKind { text, whole_number, boolean, other };

// The three forms a value is read from: lent, a request body's (owned, in its order), and a
// large backup's compact tree (owned).
static_assert(json::JsonInput<const nlohmann::json>);
static_assert(json::JsonInput<nlohmann::ordered_json>);
static_assert(json::JsonInput<json::CompactJson>);

// Reads a value of the form Json into the C++ value at `out`.
template <json::JsonInput Json>
using ParseFunction = void (*)(Json& in, void* out, const Rules& rules, Context& context);

// What the record layer can do with one C++ value type.
struct ValueOps {
  ParseFunction<const nlohmann::json> parse;
  ParseFunction<nlohmann::ordered_json> take;
  ParseFunction<json::CompactJson> take_compact;
  void (*write)(const void* value, const Rules& rules, Context& context);
  bool (*equal)(const void* a, const void* b);
  nlohmann::json (*schema)(const Rules& rules);
  QueryKind query_kind;
};

template <class M>
struct ValueCodec;

template <class M>
constexpr bool is_blank(const M& value) {
  if constexpr (std::is_same_v<M, std::string>) {
    return value.empty();
  } else {
    return false;
  }
}

nlohmann::json text_schema(const Rules& rules);
nlohmann::json whole_number_schema(const Rules& rules);
nlohmann::json list_schema(nlohmann::json items, const Rules& rules);
nlohmann::json nullable_schema(nlohmann::json schema);

template <>
struct ValueCodec<std::string> {
  static constexpr QueryKind query_kind = QueryKind::text;
  template <json::JsonInput Json>
  static void parse(Json& in, std::string& out, const Rules& rules, Context& context) {
    if (!in.is_string()) return context.fail("string_type", "Input should be a valid string");
    if constexpr (std::is_const_v<Json>) {
      out = in.template get_ref<const std::string&>();
    } else {
      out = std::move(in.template get_ref<std::string&>());
    }
    check_text(out, rules, context);
  }
  static void write(const std::string& value, const Rules& rules, Context& context) {
    if (rules.blank_to_null && value.empty()) {
      // Read back, an empty text here would be null, which this field does not take.
      context.fail("string_type", "Input should be a valid string");
      return;
    }
    check_text(value, rules, context);
    context.append_string(value);
  }
  static nlohmann::json schema(const Rules& rules) { return text_schema(rules); }
};

template <>
struct ValueCodec<std::int64_t> {
  static constexpr QueryKind query_kind = QueryKind::whole_number;
  template <json::JsonInput Json>
  static void parse(Json& in, std::int64_t& out, const Rules& rules, Context& context) {
    if (!in.is_number_integer()) return context.fail("int_type", "Input should be a valid integer");
    if (in.is_number_unsigned() &&
        in.template get<std::uint64_t>() >
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return context.fail("int_type", "Input should be a valid integer of at most 64 bits");
    }
    out = in.template get<std::int64_t>();
    check_whole_number(out, rules, context);
  }
  static void write(const std::int64_t& value, const Rules& rules, Context& context) {
    check_whole_number(value, rules, context);
    context.append_number(value);
  }
  static nlohmann::json schema(const Rules& rules) { return whole_number_schema(rules); }
};

template <>
struct ValueCodec<bool> {
  static constexpr QueryKind query_kind = QueryKind::boolean;
  template <json::JsonInput Json>
  static void parse(Json& in, bool& out, const Rules&, Context& context) {
    if (!in.is_boolean()) return context.fail("bool_type", "Input should be a valid boolean");
    out = in.template get<bool>();
  }
  static void write(const bool& value, const Rules&, Context& context) {
    context.append(value ? "true" : "false");
  }
  static nlohmann::json schema(const Rules&) { return {{"type", "boolean"}}; }
};

template <>
struct ValueCodec<Date> {
  static constexpr QueryKind query_kind = QueryKind::text;
  template <json::JsonInput Json>
  static void parse(Json& in, Date& out, const Rules&, Context& context) {
    if (!in.is_string()) return context.fail("date_type", "Input should be a valid date");
    parse_date(in.template get_ref<const std::string&>(), out, context);
  }
  static void write(const Date& value, const Rules&, Context& context) {
    write_date(value, context);
  }
  static nlohmann::json schema(const Rules&) { return {{"type", "string"}, {"format", "date"}}; }
};

template <>
struct ValueCodec<DateTime> {
  static constexpr QueryKind query_kind = QueryKind::text;
  template <json::JsonInput Json>
  static void parse(Json& in, DateTime& out, const Rules&, Context& context) {
    if (!in.is_string()) return context.fail("datetime_type", "Input should be a valid datetime");
    parse_date_time(in.template get_ref<const std::string&>(), out, context);
  }
  static void write(const DateTime& value, const Rules&, Context& context) {
    write_date_time(value, context);
  }
  static nlohmann::json schema(const Rules&) {
    return {{"type", "string"}, {"format", "date-time"}};
  }
};

// Any JSON value, null included.
template <>
struct ValueCodec<nlohmann::json> {
  static constexpr QueryKind query_kind = QueryKind::other;
  template <json::JsonInput Json>
  static void parse(Json& in, nlohmann::json& out, const Rules&, Context& context) {
    copy_free_value(in, out, context);
  }
  static void write(const nlohmann::json& value, const Rules&, Context& context) {
    write_free_value(value, context);
  }
  static nlohmann::json schema(const Rules&) { return nlohmann::json::object(); }
};

template <class X>
struct ValueCodec<std::optional<X>> {
  static constexpr QueryKind query_kind = ValueCodec<X>::query_kind;
  template <json::JsonInput Json>
  static void parse(Json& in, std::optional<X>& out, const Rules& rules, Context& context) {
    if (in.is_null()) {
      out.reset();
      return;
    }
    ValueCodec<X>::parse(in, out.emplace(), rules, context);
  }
  static void write(const std::optional<X>& value, const Rules& rules, Context& context) {
    if (!value || (rules.blank_to_null && is_blank(*value))) {
      context.append("null");
    } else {
      ValueCodec<X>::write(*value, rules, context);
    }
  }
  static nlohmann::json schema(const Rules& rules) {
    return nullable_schema(ValueCodec<X>::schema(rules));
  }
};

template <class X>
struct ValueCodec<std::vector<X>> {
  static constexpr QueryKind query_kind = QueryKind::other;
  template <json::JsonInput Json>
  static void parse(Json& in, std::vector<X>& out, const Rules& rules, Context& context) {
    if (!in.is_array()) return context.fail("list_type", "Input should be a valid list");
    check_item_count(in.size(), rules, context);
    out.clear();
    out.resize(in.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
      context.push(i);
      ValueCodec<X>::parse(in[i], out[i], kNoRules, context);
      context.pop();
    }
  }
  static void write(const std::vector<X>& value, const Rules& rules, Context& context) {
    check_item_count(value.size(), rules, context);
    context.append("[");
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (i > 0) context.append(",");
      context.push(i);
      ValueCodec<X>::write(value[i], kNoRules, context);
      context.pop();
    }
    context.append("]");
  }
  static nlohmann::json schema(const Rules& rules) {
    return list_schema(ValueCodec<X>::schema(kNoRules), rules);
  }
};

template <class X>
struct ValueCodec<TextMap<X>> {
  static constexpr QueryKind query_kind = QueryKind::other;
  template <json::JsonInput Json>
  static void parse(Json& in, TextMap<X>& out, const Rules& rules, Context& context) {
    if (!in.is_object()) return context.fail("dict_type", "Input should be a valid dictionary");
    Rules item_rules;
    item_rules.css_colour = rules.css_colour;
    out.items_.clear();
    out.items_.reserve(in.size());
    for (auto it = in.begin(); it != in.end(); ++it) {
      context.push(std::string_view(it.key()));
      ValueCodec<X>::parse(it.value(), out.items_.emplace_back(it.key(), X{}).second, item_rules,
                           context);
      context.pop();
    }
  }
  static void write(const TextMap<X>& value, const Rules&, Context& context) {
    context.append("{");
    bool first = true;
    for (const auto& [key, item] : value) {
      if (!first) context.append(",");
      first = false;
      context.push(std::string_view(key));
      check_text(key, kNoRules, context);
      context.append_string(key);
      context.append(":");
      ValueCodec<X>::write(item, kNoRules, context);
      context.pop();
    }
    context.append("}");
  }
  static nlohmann::json schema(const Rules&) {
    return {{"type", "object"}, {"additionalProperties", ValueCodec<X>::schema(kNoRules)}};
  }
};

template <Record R>
struct ValueCodec<R> {
  static constexpr QueryKind query_kind = QueryKind::other;
  template <json::JsonInput Json>
  static void parse(Json& in, R& out, const Rules&, Context& context) {
    parse_record_value(R::spec(), in, &out, context);
  }
  static void write(const R& value, const Rules&, Context& context) {
    write_record_value(R::spec(), &value, context);
  }
  static nlohmann::json schema(const Rules&) { return schema_ref<R>(); }
};

template <class M, json::JsonInput Json>
void parse_value(Json& in, void* out, const Rules& rules, Context& context) {
  ValueCodec<M>::parse(in, *static_cast<M*>(out), rules, context);
}

template <class M>
ValueOps make_value_ops() {
  return ValueOps{
      &parse_value<M, const nlohmann::json>,
      &parse_value<M, nlohmann::ordered_json>,
      &parse_value<M, json::CompactJson>,
      [](const void* value, const Rules& rules, Context& context) {
        ValueCodec<M>::write(*static_cast<const M*>(value), rules, context);
      },
      [](const void* a, const void* b) {
        return *static_cast<const M*>(a) == *static_cast<const M*>(b);
      },
      [](const Rules& rules) { return ValueCodec<M>::schema(rules); },
      ValueCodec<M>::query_kind,
  };
}

template <class M>
const ValueOps* value_ops() {
  static const ValueOps ops = make_value_ops<M>();
  return &ops;
}

// The plain types that most fields use are made once, in record.cpp, to keep the record
// files quick to compile.
template <>
const ValueOps* value_ops<std::string>();
template <>
const ValueOps* value_ops<std::int64_t>();
template <>
const ValueOps* value_ops<bool>();
template <>
const ValueOps* value_ops<DateTime>();
template <>
const ValueOps* value_ops<std::optional<std::string>>();
template <>
const ValueOps* value_ops<std::optional<std::int64_t>>();
template <>
const ValueOps* value_ops<std::optional<bool>>();
template <>
const ValueOps* value_ops<std::optional<Date>>();
template <>
const ValueOps* value_ops<std::vector<std::string>>();
template <>
const ValueOps* value_ops<TextMap<std::string>>();
template <>
const ValueOps* value_ops<TextMap<nlohmann::json>>();

struct FieldSpec {
  std::string_view name;
  std::string quoted_key;  // "name": as written
  std::size_t offset = 0;  // of the member within the record
  const ValueOps* ops = nullptr;
  Rules rules;
  bool required = false;
  // The default itself breaks the rules (an empty list that must have items when given):
  // a value equal to it is then not checked, as a default never is.
  bool default_breaks_rules = false;
};

// Options of a field declaration.
struct RequiredOption {};
struct MaxLengthOption {
  std::size_t value;
};
struct MinLengthOption {
  std::size_t value;
};
struct RangeOption {
  std::optional<std::int64_t> minimum;
  std::optional<std::int64_t> maximum;
};
struct ItemsOption {
  std::optional<std::size_t> min_items;
  std::optional<std::size_t> max_items;
};
struct OneOfOption {
  std::span<const std::string_view> values;
};
struct BlankToNullOption {};
struct CssColourOption {};

inline void apply_option(FieldSpec& f, RequiredOption) {
  f.required = true;
}
inline void apply_option(FieldSpec& f, MaxLengthOption o) {
  f.rules.max_length = o.value;
}
inline void apply_option(FieldSpec& f, MinLengthOption o) {
  f.rules.min_length = o.value;
}
inline void apply_option(FieldSpec& f, RangeOption o) {
  if (o.minimum) f.rules.minimum = o.minimum;
  if (o.maximum) f.rules.maximum = o.maximum;
}
inline void apply_option(FieldSpec& f, ItemsOption o) {
  if (o.min_items) f.rules.min_items = o.min_items;
  if (o.max_items) f.rules.max_items = o.max_items;
}
inline void apply_option(FieldSpec& f, OneOfOption o) {
  f.rules.allowed = o.values;
}
inline void apply_option(FieldSpec& f, BlankToNullOption) {
  f.rules.blank_to_null = true;
}
inline void apply_option(FieldSpec& f, CssColourOption) {
  f.rules.css_colour = true;
}

// Adds a field with the rules and flags of `options`.
void add_field(RecordSpec& spec, std::string_view name, std::size_t offset, const ValueOps* ops,
               const FieldSpec& options);
// Adds every field of `base`, whose record starts `base_offset` bytes into this one.
void add_fields_of(RecordSpec& spec, const RecordSpec& base, std::size_t base_offset);
// Checks the finished table (names unique, field count within bounds) and indexes it.
void finish_spec(RecordSpec& spec);
// Works out, per field, whether the default breaks the field's own rules.
void mark_defaults_that_break_rules(RecordSpec& spec);

}  // namespace detail

// The field table of one record type.
class RecordSpec {
 public:
  std::string_view name;
  const std::type_info* type = nullptr;
  std::vector<detail::FieldSpec> fields;
  std::vector<std::uint16_t> fields_by_name;  // indexes into `fields`, sorted by name
  std::shared_ptr<const void> defaults;       // a record of defaults

  // Index of the field with this JSON name, or -1.
  int find(std::string_view key) const;
};

inline constexpr detail::RequiredOption required{};
inline constexpr detail::BlankToNullOption blank_to_null{};
// A text that goes into a stylesheet as a colour; the rule also holds for a map's values.
inline constexpr detail::CssColourOption css_colour{};
constexpr detail::MaxLengthOption max_length(std::size_t n) {
  return {n};
}
constexpr detail::MinLengthOption min_length(std::size_t n) {
  return {n};
}
constexpr detail::RangeOption at_least(std::int64_t n) {
  return {n, std::nullopt};
}
constexpr detail::RangeOption at_most(std::int64_t n) {
  return {std::nullopt, n};
}
constexpr detail::RangeOption between(std::int64_t low, std::int64_t high) {
  return {low, high};
}
constexpr detail::ItemsOption min_items(std::size_t n) {
  return {n, std::nullopt};
}
constexpr detail::ItemsOption max_items(std::size_t n) {
  return {std::nullopt, n};
}
template <std::size_t N>
constexpr detail::OneOfOption one_of(const std::array<std::string_view, N>& values) {
  return {std::span<const std::string_view>(values)};
}

template <class T>
class RecordBuilder {
 public:
  explicit RecordBuilder(std::string_view name) : defaults_(std::make_shared<const T>()) {
    spec_.name = name;
    spec_.type = &typeid(T);
  }

  // A field whose member is `member` (of T or of a base of T).
  template <class M, class C, class... Options>
  requires std::is_base_of_v<C, T> RecordBuilder& field(std::string_view name, M C::*member,
                                                        Options... options) {
    detail::FieldSpec f;
    (detail::apply_option(f, options), ...);
    detail::add_field(spec_, name, offset_of(member), detail::value_ops<M>(), f);
    return *this;
  }

  // Every field of Base, a base of T, in Base's order and with its rules.
  template <Record Base>
  requires std::is_base_of_v<Base, T> RecordBuilder& fields_of() {
    const T& probe = *defaults_;
    const std::size_t base_offset =
        static_cast<std::size_t>(reinterpret_cast<const char*>(static_cast<const Base*>(&probe)) -
                                 reinterpret_cast<const char*>(&probe));
    detail::add_fields_of(spec_, Base::spec(), base_offset);
    return *this;
  }

  RecordSpec build() {
    spec_.defaults = defaults_;
    detail::finish_spec(spec_);
    detail::mark_defaults_that_break_rules(spec_);
    return std::move(spec_);
  }

 private:
  template <class M, class C>
  std::size_t offset_of(M C::*member) const {
    const T& probe = *defaults_;
    return static_cast<std::size_t>(reinterpret_cast<const char*>(&(probe.*member)) -
                                    reinterpret_cast<const char*>(&probe));
  }

  std::shared_ptr<const T> defaults_;
  RecordSpec spec_;
};

}  // namespace vellora::schemas
