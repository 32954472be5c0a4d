#pragma once
// JSON text from outside the program (request bodies, library files, backups) is read by one
// rule: exactly one JSON value and nothing after it but white space, nested and sized within
// fixed limits, so a hostile or damaged text can neither exhaust the stack nor the memory.
#include <cstddef>
#include <optional>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "json/json_events.h"

namespace vellora::json {

// Containers nested in one text. Deep values are walked recursively by the code that reads them,
// and each level costs memory for one byte of text.
inline constexpr int kMaxJsonDepth = 256;
// Values (keys included) in one text: every value costs up to about a hundred bytes of memory,
// however short its text.
inline constexpr std::size_t kMaxJsonValues = 1'000'000;

struct JsonTextRefusal {
  enum class Kind {
    malformed,        // not one JSON value followed by white space only
    too_deep,         // nests more than kMaxJsonDepth containers
    too_many_values,  // holds more than kMaxJsonValues values
  };
  Kind kind = Kind::malformed;
  // For malformed text, the position (from 1) where reading stopped, when known.
  std::optional<std::size_t> byte;
};

// The value of the text, or why it was refused. Objects are built in time linear in their
// number of keys; a repeated key keeps its first place and its last value.
std::variant<nlohmann::json, JsonTextRefusal> read_json_text(std::string_view text);
std::variant<nlohmann::ordered_json, JsonTextRefusal> read_ordered_json_text(std::string_view text);

// The reader stops at a NUL byte as if the text ended there, so "{}\0garbage" would read as
// "{}". A NUL is never part of JSON text (strings must escape it): the position (from 1) of the
// first one, which makes the text malformed.
std::optional<std::size_t> nul_position(std::string_view text);

// Reports the text's values as events under the same rule of one value and white space only, for
// readers that keep only part of a document. False when the text is malformed or the reader
// stopped.
bool read_json_text_events(std::string_view text, JsonEvents& events);

}  // namespace vellora::json
