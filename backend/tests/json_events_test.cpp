// The reader of outside JSON text against nlohmann::json's parser, which the 422 answers were
// first written against: the same values, the same refusals, at the same positions.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "json/json_events.h"

namespace {

using namespace std::string_literals;
using vellora::json::JsonEvents;

// Events written down as one line, so that two readers can be compared at a glance.
class Trace final : public JsonEvents {
 public:
  std::string text;

  // Each override appends its event and returns true, so the reader goes on to the end or to the
  // first refusal; the trace of `{"a":1}` is `{ k"a" i1 } `.
  bool null() override { return add("null"); }
  bool boolean(bool value) override { return add(value ? "true" : "false"); }
  bool number_integer(std::int64_t value) override { return add("i" + std::to_string(value)); }
  bool number_unsigned(std::uint64_t value) override { return add("u" + std::to_string(value)); }
  // A float is printed through nlohmann::json's own dump, so both readers' floats are spelled the
  // same way and only their values can differ.
  bool number_float(double value) override { return add("f" + nlohmann::json(value).dump()); }
  bool string(std::string& value) override { return add("s" + quoted(value)); }
  bool key(std::string& key) override { return add("k" + quoted(key)); }
  bool start_object() override { return add("{"); }
  bool end_object() override { return add("}"); }
  bool start_array() override { return add("["); }
  bool end_array() override { return add("]"); }
  void malformed(std::optional<std::size_t> byte) override {
    // A refusal records the byte position the reader reports, or "none" when it gives none.
    add("malformed@" + (byte ? std::to_string(*byte) : "none"s));
  }

 private:
  static std::string quoted(const std::string& value) {
    // ASCII-only output with invalid UTF-8 replaced: a string holding bad bytes still gives one
    // comparable spelling instead of making the dump throw.
    return nlohmann::json(value).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
  }
  bool add(const std::string& event) {
    // The trailing space keeps events apart, so "i1 i2" cannot read as "i12".
    text += event + " ";
    return true;
  }
};

// nlohmann::json's own events, in the same words.
struct NlohmannTrace {
  // Feeds nlohmann::json's SAX calls into a Trace, so both readers end in the same words.
  Trace trace;
  using json = nlohmann::json;
  bool null() { return trace.null(); }
  bool boolean(bool value) { return trace.boolean(value); }
  bool number_integer(json::number_integer_t value) { return trace.number_integer(value); }
  bool number_unsigned(json::number_unsigned_t value) { return trace.number_unsigned(value); }
  // The number's source text is not part of the trace; only the value is compared.
  bool number_float(json::number_float_t value, const std::string&) {
    return trace.number_float(value);
  }
  bool string(std::string& value) { return trace.string(value); }
  // Stops on binary values, which the trace has no word for.
  bool binary(json::binary_t&) { return false; }
  bool key(std::string& key) { return trace.key(key); }
  bool start_object(std::size_t) { return trace.start_object(); }
  bool end_object() { return trace.end_object(); }
  bool start_array(std::size_t) { return trace.start_array(); }
  bool end_array() { return trace.end_array(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
    // Only a parse_error carries a byte position; any other exception is traced as
    // "malformed@none". Returning false stops the parse.
    const auto* parse_error = dynamic_cast<const nlohmann::detail::parse_error*>(&error);
    trace.malformed(parse_error ? std::optional(parse_error->byte) : std::nullopt);
    return false;
  }
};

std::string ours(const std::string& text) {
  Trace trace;
  const bool read = vellora::json::read_json_events(text, trace);
  // The trace ends in "read" or "stopped", so a reader that accepts a text after the same events
  // still differs from one that refuses it.
  return trace.text + (read ? "read" : "stopped");
}

std::string theirs(const std::string& text) {
  NlohmannTrace trace;
  const bool read = nlohmann::json::sax_parse(text, &trace);
  return trace.trace.text + (read ? "read" : "stopped");
}

TEST(JsonEvents, ReadsAndRefusesTextsAsNlohmannJsonDoes) {
  const std::vector<std::string> texts = {
      "",
      " ",
      "{}",
      "[]",
      "{\"a\": [1, -2, 3.5, -0, 1e3, 2E-2, true, false, null]}",
      "\xEF\xBB\xBF{}",
      "\xEF\xBB{}",
      "\xEF",
      " \xEF\xBB\xBF{}",
      "{}\0garbage"s,
      "[\"a\0b\"]"s,
      "{} x",
      "{\"a\" 1}",
      "{\"a\":}",
      "{\"a\":1,}",
      "{,}",
      "{1:2}",
      "[1,]",
      "[1 2]",
      "[",
      "{",
      "{\"a\"",
      "{\"a\":1",
      "[1",
      "]",
      "}",
      ":",
      "tru",
      "truex",
      "nul",
      "fals",
      "-",
      "-a",
      "01",
      "1.",
      "1.e3",
      "1e",
      "1e+",
      "1e+x",
      "1.5.5",
      "--1",
      "+1",
      ".5",
      "1e400",
      "-1e400",
      "1e-400",
      "18446744073709551615",
      "18446744073709551616",
      "-9223372036854775808",
      "-9223372036854775809",
      "123456789012345678901234567890",
      "\"\\u00e9\\u20ac\\ud83d\\ude00\"",
      "\"\\ud83d\"",
      "\"\\ud83d\\u0041\"",
      "\"\\ude00\"",
      "\"\\u12\"",
      "\"\\u12G4\"",
      "\"\\x\"",
      "\"\\",
      "\"abc",
      "\"a\tb\"",
      "\"a\nb\"",
      "\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"",
      "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"",
      "\"\xC0\xAF\"",
      "\"\xC3\"",
      "\"\xE0\x80\x80\"",
      "\"\xED\xA0\x80\"",
      "\"\xF4\x90\x80\x80\"",
      "\"\xF5\"",
      "\"\xFF\"",
      "\"\x80\"",
      "\"\xF0\x9F\x98\"",
      "[\"x\", {\"k\": {\"k\": []}}, [[[]]]]",
      "{\"a\":1}{\"b\":2}",
      "1 2",
      "  \r\n\t 7  \n",
      "\"\"",
      "{\"\":\"\"}",
  };
  // The whole trace is compared, so the events before a refusal and the refusal's position must
  // match as well as the outcome.
  for (const std::string& text : texts) EXPECT_EQ(ours(text), theirs(text)) << text;
}

TEST(JsonEvents, AgreesOnEveryCutAndChangeOfADocument) {
  const std::string document =
      R"({"goals": [{"id": "g-1", "title": "Re\u0061d \"aloud\"", "position": 0,)"
      R"( "score": -12.5e-1, "done": false, "notes": null, "tags": ["\u00e9", "\ud83d\ude00"]}],)"
      "\n \"name\": \"Bo \xC3\xA9\xE2\x82\xAC\", \"n\": 18446744073709551615}";
  // A fixed seed makes every run try the same changed texts.
  std::mt19937 random(7);
  const std::string bytes = "{}[]:,\"\\ -.0123456789eEtrufalsn\x80\xC3\xEF\x01";
  // Every prefix from the empty text to the whole document, so each place where a text can end
  // early is tried.
  for (std::size_t cut = 0; cut <= document.size(); ++cut) {
    const std::string text = document.substr(0, cut);
    ASSERT_EQ(ours(text), theirs(text)) << text;
  }
  for (int round = 0; round < 20'000; ++round) {
    std::string text = document;
    // One to three changes per round: round 0 makes one, round 2 three, round 3 one again. Each
    // round starts from the whole document, so at most three erasures leave it far from empty and
    // `% text.size()` never divides by zero.
    for (int change = 0; change < 1 + round % 3; ++change) {
      const std::size_t at = random() % text.size();
      const char byte = bytes[random() % bytes.size()];
      // Each change overwrites, inserts or erases one byte; the bytes come from the JSON syntax,
      // the letters of its literals and a few bytes that are not valid UTF-8 on their own.
      switch (random() % 3) {
        case 0:
          text[at] = byte;
          break;
        case 1:
          text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), byte);
          break;
        default:
          text.erase(at, 1);
      }
    }
    // ASSERT ends the test at the first disagreement, printing that one text rather than thousands
    // of failures.
    ASSERT_EQ(ours(text), theirs(text)) << text;
  }
}

}  // namespace
