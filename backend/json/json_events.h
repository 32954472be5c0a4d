#pragma once
// One pass over JSON text (RFC 8259) that reports what it reads as events, for the readers of
// outside text in json_text.h. It holds nothing of the text beyond the token it reads, and a
// string token costs its decoded size once, so a text made of one long string is never held
// twice over while it is read. Where it refuses a text, and at which position, is what
// nlohmann::json's parser does with the same text.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vellora::json {

// What a reader of the events does with them; returning false stops the reading.
class JsonEvents {
 public:
  virtual ~JsonEvents() = default;
  virtual bool null() = 0;
  virtual bool boolean(bool value) = 0;
  virtual bool number_integer(std::int64_t value) = 0;
  virtual bool number_unsigned(std::uint64_t value) = 0;
  virtual bool number_float(double value) = 0;
  // The string's bytes may be moved out.
  virtual bool string(std::string& value) = 0;
  virtual bool key(std::string& key) = 0;
  virtual bool start_object() = 0;
  virtual bool end_object() = 0;
  virtual bool start_array() = 0;
  virtual bool end_array() = 0;
  // The text is malformed: `byte` is the position (from 1) where reading stopped, or nothing for
  // a number too large for a double.
  virtual void malformed(std::optional<std::size_t> byte) = 0;
};

// Reads one JSON value followed by white space only (a UTF-8 byte order mark may lead; a NUL
// byte outside a string ends the text, as it does for nlohmann::json). False when the text is
// malformed (after `malformed`) or an event stopped the reading.
bool read_json_events(std::string_view text, JsonEvents& events);

}  // namespace vellora::json
