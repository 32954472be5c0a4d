// The generic half of the record layer: walking a field table to read, check, write and
// describe a record. The per-type half lives in record_builder.h.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <limits>

#include "json/json_text.h"
#include "schemas/iso_dates.h"
#include "schemas/record_builder.h"
#include "text/ascii.h"
#include "text/css_colour.h"
#include "text/utf8.h"

namespace vellora::schemas {
namespace detail {
namespace {

// Field tables are walked with a fixed array of value slots on the stack.
constexpr std::size_t kMaxFields = 64;
// Free JSON values are copied recursively; deeper values are refused instead of exhausting the
// stack.
constexpr int kMaxFreeValueDepth = 128;
// Texts may nest twice as deep, so a free value at its own limit inside any record still gets its
// located error.
static_assert(json::kMaxJsonDepth >= 2 * kMaxFreeValueDepth);
// Invariant errors list this many problems in their message; the rest are in errors().
constexpr std::size_t kErrorsInMessage = 5;
// Room that write_records gives an answer before its first write; append_json_string also adds it
// on top of a long text's own reserve, for what follows that text.
constexpr std::size_t kAnswerReserve = 1024;
// Texts from this length on are written into room reserved for them, with an eighth more for the
// escapes and the rest of the answer.
constexpr std::size_t kLongTextBytes = 1024 * 1024;
// Example: a 2 MiB text (2,097,152 bytes) needs room it does not have, so the reserve adds
// 2,097,152 + 262,144 + 1,024 bytes to what the answer already holds.
constexpr std::size_t kLongTextSlackDivisor = 8;
// An answer is written at once up to this size. A larger one is counted, then written again into
// room of its exact size: grown by copying, it would be held twice over at its last copy.
constexpr std::size_t kAnswerWrittenAtOnce = 8 * 1024 * 1024;
// The largest std::size_t; write_records passes it as the limit of its second write, so that write
// is not cut.
constexpr std::size_t kNoOutputLimit = static_cast<std::size_t>(-1);
// "\u001f" for one control byte.
constexpr std::size_t kMaxEscapedBytesPerByte = 6;

// The length of the text written as a JSON string, its quotes included.
std::size_t json_string_length(std::string_view text) {
  // Starts from the byte count plus the two quotes, then adds what each escape takes beyond its
  // one byte. Example: a, ", b and a newline (4 bytes) give 6, plus 1 for the quote and 1 for the
  // newline, so 8.
  std::size_t length = text.size() + 2;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    // The same test as append_json_string's loop, so the count matches the bytes it writes
    // exactly; bytes from 0x80 up pass unchanged in both.
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    const bool short_escape =
        c == '"' || c == '\\' || c == '\b' || c == '\f' || c == '\n' || c == '\r' || c == '\t';
    length += short_escape ? 1 : kMaxEscapedBytesPerByte - 1;
  }
  return length;
}

// parse_record_query compares these after lowering ASCII letters. A word in neither list stays a
// JSON string and is handed to the field as text.
constexpr std::array<std::string_view, 6> kTrueWords{"true", "1", "yes", "on", "t", "y"};
constexpr std::array<std::string_view, 6> kFalseWords{"false", "0", "no", "off", "f", "n"};

// Examples: plural(1, "item") is "1 item"; plural(0, "character") and plural(3, "character") take
// the "s".
std::string plural(std::size_t n, std::string_view word) {
  std::string text = std::to_string(n) + " " + std::string(word);
  if (n != 1) text += "s";
  return text;
}

// 'a', 'b' or 'c'
std::string allowed_values_sentence(std::span<const std::string_view> values) {
  std::string text = "Input should be ";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text += (i + 1 == values.size()) ? " or " : ", ";
    text.append("'").append(values[i]).append("'");
  }
  return text;
}

template <json::JsonInput Json>
void copy_free_value_at(const Json& in, nlohmann::json& out, Context& context, int depth) {
  if (depth > kMaxFreeValueDepth) {
    context.fail("json_too_deep", "Input is nested too deeply");
    return;
  }
  if (in.is_object()) {
    out = nlohmann::json::object();
    for (auto it = in.begin(); it != in.end(); ++it) {
      copy_free_value_at(it.value(), out[it.key()], context, depth + 1);
    }
  } else if (in.is_array()) {
    out = nlohmann::json::array();
    for (const auto& item : in) {
      out.push_back(nullptr);
      copy_free_value_at(item, out.back(), context, depth + 1);
    }
  } else if constexpr (std::is_same_v<Json, nlohmann::json>) {
    out = in;
  } else if (in.is_string()) {
    out = in.template get_ref<const std::string&>();
  } else if (in.is_boolean()) {
    out = in.template get<bool>();
  } else if (in.is_number_unsigned()) {
    out = in.template get<std::uint64_t>();
  } else if (in.is_number_integer()) {
    out = in.template get<std::int64_t>();
  } else if (in.is_number_float()) {
    out = in.template get<double>();
  } else {
    // Null, and any kind not tested above, is copied as null.
    out = nullptr;
  }
}

// Reads a record's object: values are matched to fields by name, fields are then read in
// declared order (so errors come in that order), undeclared keys are reported last.
template <json::JsonInput Json>
void parse_fields(const RecordSpec& spec, Json& in, void* out, Context& context) {
  if (!in.is_object()) {
    context.fail("model_attributes_type", "Input should be a valid dictionary or object");
    return;
  }
  // One slot per declared field, indexed as in spec.fields. finish_spec refuses tables longer than
  // kMaxFields, so an index from find always fits. A slot left null means the key was absent.
  std::array<Json*, kMaxFields> slots{};
  std::vector<std::string_view> undeclared;
  for (auto it = in.begin(); it != in.end(); ++it) {
    const int index = spec.find(it.key());
    if (index < 0) {
      undeclared.emplace_back(it.key());
    } else {
      slots[static_cast<std::size_t>(index)] = &it.value();
    }
  }
  char* record = static_cast<char*>(out);
  // A default-built Json is null. Empty texts of blank_to_null fields are pointed here, so their
  // ops read null in place of "". It is not const, so the take paths may read it too.
  std::remove_const_t<Json> null_value;
  for (std::size_t i = 0; i < spec.fields.size(); ++i) {
    const FieldSpec& field = spec.fields[i];
    Json* value = slots[i];
    // An absent field that is not required is left untouched and keeps the value the record was
    // built with: T{} in record.h's readers.
    if (value == nullptr) {
      if (field.required) {
        context.push(field.name);
        context.fail("missing", "Field required");
        context.pop();
      }
      continue;
    }
    if (field.rules.blank_to_null && value->is_string() &&
        value->template get_ref<const std::string&>().empty()) {
      value = &null_value;
    }
    // Each field's read sits between push and pop, so every error it raises is located under the
    // field's name.
    context.push(field.name);
    // const input is only read; a mutable CompactJson or ordered_json lets the field move its
    // texts out of the value.
    if constexpr (std::is_const_v<Json>) {
      field.ops->parse(*value, record + field.offset, field.rules, context);
    } else if constexpr (std::is_same_v<Json, json::CompactJson>) {
      field.ops->take_compact(*value, record + field.offset, field.rules, context);
    } else {
      field.ops->take(*value, record + field.offset, field.rules, context);
    }
    context.pop();
  }
  // Undeclared keys are reported after every field's errors, in the order the object yields them.
  for (std::string_view key : undeclared) {
    context.push(key);
    context.fail("extra_forbidden", "Extra inputs are not permitted");
    context.pop();
  }
}

// Example: errors at ["items", 2, "name"] and ["colour"] give "Kit does not fit its declaration:
// items.2.name: …; colour: …;". Numbers in a location are dumped as they are; with 7 errors, 5 are
// listed, then " and 2 more".
std::string describe_errors(std::string_view record_name, const std::vector<FieldError>& errors) {
  std::string text = std::string(record_name) + " does not fit its declaration:";
  for (std::size_t i = 0; i < errors.size() && i < kErrorsInMessage; ++i) {
    text += " ";
    bool first = true;
    for (const auto& part : errors[i].loc) {
      if (!first) text += ".";
      first = false;
      text += part.is_string() ? part.get<std::string>() : part.dump();
    }
    text += ": " + errors[i].msg + ";";
  }
  if (errors.size() > kErrorsInMessage) {
    text += " and " + std::to_string(errors.size() - kErrorsInMessage) + " more";
  }
  return text;
}

// The default is written by the field's own writer with kNoRules, so a default that breaks its
// field's rules still appears. The text is then read back as the schema's "default".
nlohmann::json default_value_json(const FieldSpec& field, const void* defaults) {
  std::string text;
  Context context({}, &text);
  field.ops->write(static_cast<const char*>(defaults) + field.offset, kNoRules, context);
  return nlohmann::json::parse(text);
}

nlohmann::json loc_of(LocPrefix prefix) {
  nlohmann::json loc = nlohmann::json::array();
  for (std::string_view part : prefix) loc.push_back(part);
  return loc;
}

// Reads JSON text whole by the rule of all outside text (json_text.h). Every refusal is one error
// located at `prefix` (and the byte position, when the text is malformed).
nlohmann::ordered_json read_json_document(std::string_view text, LocPrefix prefix) {
  // A parsed document is moved out as is; each refusal becomes a ValidationError holding one
  // FieldError.
  auto read = json::read_ordered_json_text(text);
  if (auto* document = std::get_if<nlohmann::ordered_json>(&read)) return std::move(*document);
  const json::JsonTextRefusal& refusal = std::get<json::JsonTextRefusal>(read);
  nlohmann::json loc = loc_of(prefix);
  switch (refusal.kind) {
    case json::JsonTextRefusal::Kind::too_deep:
      throw ValidationError(
          {FieldError{std::move(loc), "Input is nested too deeply", "json_too_deep"}});
    case json::JsonTextRefusal::Kind::too_many_values:
      throw ValidationError(
          {FieldError{std::move(loc), "Input holds too many values", "json_too_large"}});
    case json::JsonTextRefusal::Kind::malformed:
      break;
  }
  // Example: prefix {"body"} and a fault at byte 17 give the location ["body", 17].
  if (refusal.byte) loc.push_back(*refusal.byte);
  throw ValidationError({FieldError{std::move(loc), "JSON decode error", "json_invalid"}});
}

}  // namespace

// Each expansion defines value_ops for one type, with a single static ValueOps that is built on
// first call. A function-local static is initialised once even with many threads, so every field
// of that type shares one stable pointer.
#define VELLORA_PLAIN_VALUE_OPS(...)                           \
  template <>                                                  \
  const ValueOps* value_ops<__VA_ARGS__>() {                   \
    static const ValueOps ops = make_value_ops<__VA_ARGS__>(); \
    return &ops;                                               \
  }
VELLORA_PLAIN_VALUE_OPS(std::string)
VELLORA_PLAIN_VALUE_OPS(std::int64_t)
VELLORA_PLAIN_VALUE_OPS(bool)
VELLORA_PLAIN_VALUE_OPS(DateTime)
VELLORA_PLAIN_VALUE_OPS(std::optional<std::string>)
VELLORA_PLAIN_VALUE_OPS(std::optional<std::int64_t>)
VELLORA_PLAIN_VALUE_OPS(std::optional<bool>)
VELLORA_PLAIN_VALUE_OPS(std::optional<Date>)
VELLORA_PLAIN_VALUE_OPS(std::vector<std::string>)
VELLORA_PLAIN_VALUE_OPS(TextMap<std::string>)
VELLORA_PLAIN_VALUE_OPS(TextMap<nlohmann::json>)
#undef VELLORA_PLAIN_VALUE_OPS

void Context::fail(std::string_view type, std::string message) {
  // The flag is set even in failure_only mode: the try_ readers learn of a failure without paying
  // for its location.
  failed_ = true;
  if (detail_ == ErrorDetail::failure_only) return;
  // Location is the prefix, then the path: indexes as numbers and keys as text. Example: prefix
  // {"body"} with path items, 2, name gives ["body", "items", 2, "name"].
  nlohmann::json loc = nlohmann::json::array();
  for (std::string_view part : prefix_) loc.push_back(part);
  for (const PathStep& step : path_) {
    if (step.is_index) {
      loc.push_back(step.index);
    } else {
      loc.push_back(step.key);
    }
  }
  errors_.push_back(FieldError{std::move(loc), std::move(message), std::string(type)});
}

void Context::append(std::string_view text) {
  if (!out_) return;
  // Once a piece would pass the limit, writing stops for good and counted_ carries on from the
  // text held. Example: limit 10, 8 bytes held, a 5-byte piece: nothing is written and counted_
  // becomes 13. Later pieces only add to it.
  if (!output_cut_ && out_->size() + text.size() > output_limit_) {
    output_cut_ = true;
    counted_ = out_->size();
  }
  if (output_cut_) {
    counted_ += text.size();
  } else {
    out_->append(text);
  }
}

void Context::append_string(std::string_view text) {
  if (!out_) return;
  // Most texts fit whatever their escapes: they are written at once, without counting.
  if (!output_cut_ && out_->size() + kMaxEscapedBytesPerByte * text.size() + 2 <= output_limit_) {
    append_json_string(*out_, text);
    return;
  }
  // Only near the limit is the exact length counted, so the cut falls at the same point as in
  // append.
  const std::size_t length = json_string_length(text);
  if (!output_cut_ && out_->size() + length > output_limit_) {
    output_cut_ = true;
    counted_ = out_->size();
  }
  if (output_cut_) {
    counted_ += length;
  } else {
    append_json_string(*out_, text);
  }
}

void Context::append_number(std::int64_t value) {
  // 24 bytes hold any int64 in decimal (at most 19 digits and a sign), so to_chars cannot run out
  // and its error code is not checked.
  std::array<char, 24> buffer;
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  append(std::string_view(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data())));
}

void check_text(const std::string& text, const Rules& rules, Context& context) {
  // Lengths are compared in the count this gives, not in bytes. With no count, the text is refused
  // as not Unicode and no other rule is checked.
  const auto length = vellora::text::count_code_points(text);
  if (!length) {
    context.fail("string_unicode",
                 "Input should be a valid string, unable to parse raw data as a unicode string");
    return;
  }
  // A length refusal is the location's one error: the checks after it would only repeat it.
  if (rules.min_length && *length < *rules.min_length) {
    context.fail("string_too_short",
                 "String should have at least " + plural(*rules.min_length, "character"));
    return;
  }
  if (rules.max_length && *length > *rules.max_length) {
    context.fail("string_too_long",
                 "String should have at most " + plural(*rules.max_length, "character"));
    return;
  }
  // The allowed list and the colour rule are checked independently, so one text can get both
  // errors.
  if (!rules.allowed.empty() &&
      std::find(rules.allowed.begin(), rules.allowed.end(), text) == rules.allowed.end()) {
    context.fail("literal_error", allowed_values_sentence(rules.allowed));
  }
  // The colour rule applies only to incoming values and skips empty text. Stored records and
  // answers are not held to it.
  if (rules.css_colour && context.incoming() && !text.empty() &&
      !vellora::text::is_css_colour(text)) {
    context.fail("css_colour",
                 "Input should be a colour: a hex code, rgb(), rgba(), hsl() or hsla() of numbers, "
                 "or a colour name");
  }
}

// Each bound is checked on its own; a value is never refused by a bound that is absent.
void check_whole_number(std::int64_t value, const Rules& rules, Context& context) {
  if (rules.minimum && value < *rules.minimum) {
    context.fail("greater_than_equal",
                 "Input should be greater than or equal to " + std::to_string(*rules.minimum));
  }
  if (rules.maximum && value > *rules.maximum) {
    context.fail("less_than_equal",
                 "Input should be less than or equal to " + std::to_string(*rules.maximum));
  }
}

void check_item_count(std::size_t count, const Rules& rules, Context& context) {
  // Example: min_items 2 and 1 item give "List should have at least 2 items after validation, not
  // 1".
  if (rules.min_items && count < *rules.min_items) {
    context.fail("too_short", "List should have at least " + plural(*rules.min_items, "item") +
                                  " after validation, not " + std::to_string(count));
  }
  if (rules.max_items && count > *rules.max_items) {
    context.fail("too_long", "List should have at most " + plural(*rules.max_items, "item") +
                                 " after validation, not " + std::to_string(count));
  }
}

void append_json_string(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  // A long text gets its room, and some for what follows, at once: left to grow by doubling, an
  // answer that holds it would be copied into twice its size.
  if (text.size() >= kLongTextBytes && out.capacity() - out.size() < text.size())
    out.reserve(out.size() + text.size() + text.size() / kLongTextSlackDivisor + kAnswerReserve);
  out.push_back('"');
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    // Plain bytes are copied in runs: the run before this byte is flushed, and the next run starts
    // after it.
    out.append(text.data() + start, i - start);
    start = i + 1;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default: {
        const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
        out.append(escape, sizeof escape);
      }
    }
  }
  out.append(text.data() + start, text.size() - start);
  out.push_back('"');
}

void copy_free_value(const nlohmann::json& in, nlohmann::json& out, Context& context) {
  // Each overload starts the copy at depth 0; the template is instantiated once per input type.
  copy_free_value_at(in, out, context, 0);
}

void copy_free_value(const nlohmann::ordered_json& in, nlohmann::json& out, Context& context) {
  copy_free_value_at(in, out, context, 0);
}

void copy_free_value(const json::CompactJson& in, nlohmann::json& out, Context& context) {
  copy_free_value_at(in, out, context, 0);
}

void write_free_value(const nlohmann::json& value, Context& context) {
  try {
    // dump throws type_error on a text that is not valid UTF-8. The text is built before anything
    // is appended, so a refused value writes nothing.
    const std::string text = value.dump();
    context.append(text);
  } catch (const nlohmann::json::type_error&) {
    context.fail("string_unicode", "Input should be valid JSON with UTF-8 texts");
  }
}

void parse_date(const std::string& text, Date& out, Context& context) {
  // On a refusal `out` is left as it was; only the context records the failure.
  if (const auto date = parse_iso_date(text)) {
    out = *date;
  } else {
    context.fail("date_parsing", "Input should be a valid date in the format YYYY-MM-DD");
  }
}

void parse_date_time(const std::string& text, DateTime& out, Context& context) {
  if (const auto time = parse_iso_date_time(text)) {
    out = *time;
  } else {
    context.fail("datetime_parsing", "Input should be a valid datetime in ISO 8601 format");
  }
}

void write_date(const Date& value, Context& context) {
  // Dates that are not ok() (such as February 30) and years outside 1 to 9999, which do not fit
  // YYYY, are refused on writing as well.
  if (!value.ok() || value.year() < std::chrono::year{1} ||
      value.year() > std::chrono::year{9999}) {
    context.fail("date_parsing", "Input should be a valid date in the format YYYY-MM-DD");
    return;
  }
  context.append_string(format_iso_date(value));
}

void write_date_time(const DateTime& value, Context& context) {
  // floor rounds toward earlier days, so a time before 1970 gets its own day: one microsecond
  // before the epoch falls on 1969-12-31.
  const std::chrono::year_month_day date{std::chrono::floor<std::chrono::days>(value)};
  if (date.year() < std::chrono::year{1} || date.year() > std::chrono::year{9999}) {
    context.fail("datetime_parsing", "Input should be a valid datetime in ISO 8601 format");
    return;
  }
  context.append_string(format_iso_date_time(value));
}

void parse_record_value(const RecordSpec& spec, const nlohmann::json& in, void* out,
                        Context& context) {
  parse_fields(spec, in, out, context);
}

void parse_record_value(const RecordSpec& spec, nlohmann::ordered_json& in, void* out,
                        Context& context) {
  parse_fields(spec, in, out, context);
}

void parse_record_value(const RecordSpec& spec, json::CompactJson& in, void* out,
                        Context& context) {
  parse_fields(spec, in, out, context);
}

void write_record_value(const RecordSpec& spec, const void* record, Context& context) {
  const char* base = static_cast<const char*>(record);
  const char* defaults = static_cast<const char*>(spec.defaults.get());
  // Keys come from quoted_key, made once by finish_spec, so nothing is escaped here per record.
  context.append("{");
  for (std::size_t i = 0; i < spec.fields.size(); ++i) {
    const FieldSpec& field = spec.fields[i];
    if (i > 0) context.append(",");
    context.append(field.quoted_key);
    context.push(field.name);
    const void* member = base + field.offset;
    // A field that still holds a default known to break its rules is written without rules.
    // Example: an empty default on a field with min_length 1 is not an invariant error as long as
    // it stays unchanged.
    const bool unchecked_default =
        field.default_breaks_rules && field.ops->equal(member, defaults + field.offset);
    field.ops->write(member, unchecked_default ? kNoRules : field.rules, context);
    context.pop();
  }
  context.append("}");
}

// Only length and allowed values appear in the schema; the colour rule has no counterpart here.
nlohmann::json text_schema(const Rules& rules) {
  nlohmann::json schema{{"type", "string"}};
  if (rules.min_length) schema["minLength"] = *rules.min_length;
  if (rules.max_length) schema["maxLength"] = *rules.max_length;
  if (!rules.allowed.empty()) {
    schema["enum"] = nlohmann::json::array();
    for (std::string_view value : rules.allowed) schema["enum"].push_back(value);
  }
  return schema;
}

nlohmann::json whole_number_schema(const Rules& rules) {
  nlohmann::json schema{{"type", "integer"}};
  if (rules.minimum) schema["minimum"] = *rules.minimum;
  if (rules.maximum) schema["maximum"] = *rules.maximum;
  return schema;
}

nlohmann::json list_schema(nlohmann::json items, const Rules& rules) {
  nlohmann::json schema{{"type", "array"}, {"items", std::move(items)}};
  if (rules.min_items) schema["minItems"] = *rules.min_items;
  if (rules.max_items) schema["maxItems"] = *rules.max_items;
  return schema;
}

// Example: {"type": "string"} becomes {"anyOf": [{"type": "string"}, {"type": "null"}]}.
nlohmann::json nullable_schema(nlohmann::json schema) {
  return {{"anyOf", nlohmann::json::array({std::move(schema), {{"type", "null"}}})}};
}

void add_field(RecordSpec& spec, std::string_view name, std::size_t offset, const ValueOps* ops,
               const FieldSpec& options) {
  // Options are copied first, then name, offset and ops overwrite whatever the options held.
  FieldSpec& field = spec.fields.emplace_back(options);
  field.name = name;
  field.offset = offset;
  field.ops = ops;
}

void add_fields_of(RecordSpec& spec, const RecordSpec& base, std::size_t base_offset) {
  for (const FieldSpec& base_field : base.fields) {
    spec.fields.push_back(base_field);
    // Offsets move by the base's place in the derived record: a base field at 8 in a base at 16
    // lands at 24.
    spec.fields.back().offset += base_offset;
  }
}

// Must run after the last field is added: find's binary search needs fields_by_name sorted, and
// writing needs quoted_key. Example: the field colour gets the key "colour": with its quotes. At
// most 64 fields keeps each index within uint16_t.
void finish_spec(RecordSpec& spec) {
  if (spec.fields.size() > kMaxFields) {
    throw std::logic_error(std::string(spec.name) + " declares more fields than a record may hold");
  }
  spec.fields_by_name.clear();
  for (std::size_t i = 0; i < spec.fields.size(); ++i) {
    FieldSpec& field = spec.fields[i];
    field.quoted_key.clear();
    append_json_string(field.quoted_key, field.name);
    field.quoted_key += ':';
    spec.fields_by_name.push_back(static_cast<std::uint16_t>(i));
  }
  std::sort(
      spec.fields_by_name.begin(), spec.fields_by_name.end(),
      [&](std::uint16_t a, std::uint16_t b) { return spec.fields[a].name < spec.fields[b].name; });
  // After sorting, equal names sit side by side, so one adjacent scan finds any repeat.
  const auto repeated = std::adjacent_find(
      spec.fields_by_name.begin(), spec.fields_by_name.end(),
      [&](std::uint16_t a, std::uint16_t b) { return spec.fields[a].name == spec.fields[b].name; });
  if (repeated != spec.fields_by_name.end()) {
    throw std::logic_error(std::string(spec.name) + " declares the field " +
                           std::string(spec.fields[*repeated].name) + " twice");
  }
}

void mark_defaults_that_break_rules(RecordSpec& spec) {
  const char* defaults = static_cast<const char*>(spec.defaults.get());
  for (FieldSpec& field : spec.fields) {
    if (field.required) continue;  // a required field never takes its default
    // A Context given no text: the write runs only the rule checks, and failed() tells whether
    // this default breaks them.
    Context context({});
    field.ops->write(defaults + field.offset, field.rules, context);
    field.default_breaks_rules = context.failed();
  }
}

void parse_record(const RecordSpec& spec, const nlohmann::json& value, void* out,
                  LocPrefix prefix) {
  Context context(prefix);
  // Incoming marks the value as outside input, which turns on checks such as the colour rule.
  context.mark_incoming();
  parse_fields(spec, value, out, context);
  if (context.failed()) throw ValidationError(context.take_errors());
}

void parse_record(const RecordSpec& spec, const nlohmann::ordered_json& value, void* out,
                  LocPrefix prefix) {
  // The reader takes strings out of the value it walks, so it walks a copy.
  nlohmann::ordered_json copy = value;
  Context context(prefix);
  context.mark_incoming();
  parse_fields(spec, copy, out, context);
  if (context.failed()) throw ValidationError(context.take_errors());
}

void parse_stored_record(const RecordSpec& spec, const nlohmann::json& value, void* out) {
  // Not marked incoming, so incoming-only checks are skipped; errors become RecordInvariantError,
  // not a client error.
  Context context({});
  parse_fields(spec, value, out, context);
  if (context.failed()) throw RecordInvariantError(spec.name, context.take_errors());
}

bool try_parse_record(const RecordSpec& spec, const nlohmann::json& value, void* out) {
  // failure_only keeps no errors. A record left half filled is discarded by record.h's callers.
  Context context({}, nullptr, ErrorDetail::failure_only);
  parse_fields(spec, value, out, context);
  return !context.failed();
}

bool try_take_record(const RecordSpec& spec, json::CompactJson& value, void* out) {
  Context context({}, nullptr, ErrorDetail::failure_only);
  parse_fields(spec, value, out, context);
  return !context.failed();
}

void parse_record_text(const RecordSpec& spec, std::string_view text, void* out, LocPrefix prefix) {
  // A malformed or oversized text throws before any field is read.
  nlohmann::ordered_json document = read_json_document(text, prefix);
  Context context(prefix);
  context.mark_incoming();
  parse_fields(spec, document, out, context);
  if (context.failed()) throw ValidationError(context.take_errors());
}

void parse_record_query(const RecordSpec& spec,
                        const std::vector<std::pair<std::string, std::string>>& query, void* out) {
  nlohmann::json values = nlohmann::json::object();
  for (const FieldSpec& field : spec.fields) {
    // Scanning from the end finds the last value of a repeated name. Only declared names are
    // looked up, so other parameters are ignored.
    const auto last = std::find_if(query.rbegin(), query.rend(),
                                   [&](const auto& pair) { return pair.first == field.name; });
    if (last == query.rend()) continue;
    const std::string& text = last->second;
    nlohmann::json& value = values[std::string(field.name)];
    value = text;
    // Every value starts as a string and becomes a number only when the whole text is a number:
    // "12" gives 12, while "12a" and "+5" stay strings (from_chars accepts no '+'), so the field
    // sees text.
    if (field.ops->query_kind == QueryKind::whole_number) {
      std::int64_t number = 0;
      const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
      if (result.ec == std::errc{} && result.ptr == text.data() + text.size()) value = number;
    } else if (field.ops->query_kind == QueryKind::boolean) {
      // Example: "Yes" is lowered to "yes" and gives true; "maybe" stays a string. The two lists
      // share no word.
      const std::string word = vellora::text::ascii_lower(text);
      if (std::find(kTrueWords.begin(), kTrueWords.end(), word) != kTrueWords.end()) value = true;
      if (std::find(kFalseWords.begin(), kFalseWords.end(), word) != kFalseWords.end())
        value = false;
    }
  }
  // Errors are located as ["query", parameter name].
  parse_record(spec, values, out, {"query"});
}

std::string write_records(const RecordSpec& spec, const void* first, std::size_t count,
                          std::size_t stride, bool as_list) {
  // The size of the whole text when it was cut at `limit`, else 0.
  const auto write = [&](std::string& text, std::size_t limit) -> std::size_t {
    // Every record is written and checked even after a cut, so the first write throws any
    // invariant error and the count covers the whole text.
    Context context({}, &text);
    context.limit_output(limit);
    const char* record = static_cast<const char*>(first);
    if (as_list) context.append("[");
    for (std::size_t i = 0; i < count; ++i, record += stride) {
      if (i > 0) context.append(",");
      if (as_list) context.push(i);
      write_record_value(spec, record, context);
      if (as_list) context.pop();
    }
    if (as_list) context.append("]");
    if (context.failed()) throw RecordInvariantError(spec.name, context.take_errors());
    return context.output_cut() ? context.output_size() : 0;
  };
  std::string text;
  text.reserve(kAnswerReserve);
  // Example: a 20 MiB answer stops writing before 8 MiB, counts 20 MiB, and is then written once
  // into exactly 20 MiB of room.
  if (const std::size_t whole = write(text, kAnswerWrittenAtOnce)) {
    // Swapping with an empty string gives up the first write's room; clear() would keep it.
    std::string().swap(text);
    text.reserve(whole);
    write(text, kNoOutputLimit);
  }
  return text;
}

void validate_record(const RecordSpec& spec, const void* record) {
  // No text is given, so only the checks run.
  Context context({});
  write_record_value(spec, record, context);
  if (context.failed()) throw RecordInvariantError(spec.name, context.take_errors());
}

nlohmann::json record_to_json(const RecordSpec& spec, const void* record) {
  // The answer text is parsed back as a value; an invariant error throws before any parsing.
  return nlohmann::json::parse(write_records(spec, record, 1, 0, false));
}

nlohmann::ordered_json record_to_ordered_json(const RecordSpec& spec, const void* record) {
  return nlohmann::ordered_json::parse(write_records(spec, record, 1, 0, false));
}

nlohmann::json record_schema(const RecordSpec& spec) {
  nlohmann::json properties = nlohmann::json::object();
  nlohmann::json required = nlohmann::json::array();
  for (const FieldSpec& field : spec.fields) {
    // Required fields are listed under "required"; each other field shows its default.
    nlohmann::json property = field.ops->schema(field.rules);
    if (field.required) {
      required.push_back(field.name);
    } else {
      property["default"] = default_value_json(field, spec.defaults.get());
    }
    properties[std::string(field.name)] = std::move(property);
  }
  // additionalProperties false matches parse_fields, which refuses undeclared keys.
  nlohmann::json schema{{"type", "object"},
                        {"title", spec.name},
                        {"properties", std::move(properties)},
                        {"additionalProperties", false}};
  if (!required.empty()) schema["required"] = std::move(required);
  return schema;
}

nlohmann::json record_schema_ref(const RecordSpec& spec) {
  return {{"$ref", "#/components/schemas/" + std::string(spec.name)}};
}

std::string_view record_name(const RecordSpec& spec) {
  return spec.name;
}

const RecordSpec& checked_spec(const RecordSpec& spec, const std::type_info& type) {
  // A derived record that inherits spec() from its base reaches here with the base's type and is
  // refused.
  if (*spec.type != type) {
    throw std::logic_error(std::string(spec.name) + "'s field table is used for another type");
  }
  return spec;
}

}  // namespace detail

int RecordSpec::find(std::string_view key) const {
  // Binary search over the indexes sorted by name. Example: fields name, colour give
  // fields_by_name [1, 0], and find("name") lands on 0. A name that is absent returns -1.
  const auto it = std::lower_bound(
      fields_by_name.begin(), fields_by_name.end(), key,
      [&](std::uint16_t index, std::string_view wanted) { return fields[index].name < wanted; });
  if (it == fields_by_name.end() || fields[*it].name != key) return -1;
  return *it;
}

RecordInvariantError::RecordInvariantError(std::string_view record_name,
                                           std::vector<FieldError> errors)
    : std::logic_error(detail::describe_errors(record_name, errors)), errors_(std::move(errors)) {}
RecordInvariantError::RecordInvariantError(const RecordInvariantError& other) = default;
RecordInvariantError& RecordInvariantError::operator=(const RecordInvariantError& other) = default;
RecordInvariantError::~RecordInvariantError() = default;

}  // namespace vellora::schemas
