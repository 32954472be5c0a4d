/*
 * Reads JSON text in one pass and reports it as calls on a JsonEvents receiver, building no tree
 * of its own. Lexer turns the bytes into tokens and checks UTF-8, escapes and number syntax as it
 * goes. read_json_events walks those tokens with a stack of open containers and sends start, key,
 * value and end events in text order. A receiver that returns false stops the reading at once.
 * Malformed text is reported through malformed, with Lexer's position, or with none for a number
 * out of range.
 */
#include "json/json_events.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace vellora::json {
namespace {

// What reading past the end of the text gives.
constexpr int kEnd = -1;

// UTF-8 limits (RFC 3629): continuation bytes and the narrower second bytes of some leads.
constexpr int kContinuationLow = 0x80;
constexpr int kContinuationHigh = 0xBF;
constexpr int kFirstControl = 0x20;
constexpr int kFirstNonAscii = 0x80;
// A byte order mark is accepted only whole and only at the very start of the text.
constexpr int kByteOrderMark[] = {0xEF, 0xBB, 0xBF};
constexpr int kHighSurrogateLow = 0xD800;
constexpr int kHighSurrogateHigh = 0xDBFF;
constexpr int kLowSurrogateLow = 0xDC00;
constexpr int kLowSurrogateHigh = 0xDFFF;
constexpr int kSurrogateOffset = 0x35FDC00;  // (0xD800 << 10) + 0xDC00 - 0x10000
constexpr int kHexDigits = 4;

enum class Token {
  begin_array,
  end_array,
  begin_object,
  end_object,
  name_separator,
  value_separator,
  literal_true,
  literal_false,
  literal_null,
  value_string,
  // A number without a minus is value_unsigned and one with a minus is value_integer; a fraction
  // or an exponent makes it value_float.
  value_unsigned,
  value_integer,
  value_float,
  end_of_input,
  parse_error,
};

// Splits the text into tokens. Positions count every character read, a read past the end
// included, and step back when a character is put back: the positions nlohmann::json reports.
class Lexer {
 public:
  explicit Lexer(std::string_view text) : text_(text) {}

  Token scan() {
    // The first call checks for a byte order mark before any whitespace is skipped.
    if (read_ == 0 && !skip_byte_order_mark()) return Token::parse_error;
    do {
      get();
    } while (current_ == ' ' || current_ == '\t' || current_ == '\n' || current_ == '\r');
    switch (current_) {
      case '[':
        return Token::begin_array;
      case ']':
        return Token::end_array;
      case '{':
        return Token::begin_object;
      case '}':
        return Token::end_object;
      case ':':
        return Token::name_separator;
      case ',':
        return Token::value_separator;
      case 't':
        return scan_literal("true", Token::literal_true);
      case 'f':
        return scan_literal("false", Token::literal_false);
      case 'n':
        return scan_literal("null", Token::literal_null);
      case '"':
        return scan_string();
      case '-':
      case '0':
      case '1':
      case '2':
      case '3':
      case '4':
      case '5':
      case '6':
      case '7':
      case '8':
      case '9':
        return scan_number();
      // A NUL byte reads as the end of the text, just as the real end does.
      case '\0':
      case kEnd:
        return Token::end_of_input;
      default:
        return Token::parse_error;
    }
  }

  std::size_t position() const { return read_; }
  std::string& string() { return string_; }
  std::int64_t integer() const { return integer_; }
  std::uint64_t whole() const { return unsigned_; }
  double floating() const { return float_; }

 private:
  // A put-back character is given again without advancing next_; past the end every read gives
  // kEnd and still counts as a position.
  int get() {
    ++read_;
    if (put_back_) {
      put_back_ = false;
    } else {
      current_ = next_ < text_.size() ? static_cast<unsigned char>(text_[next_++]) : kEnd;
    }
    return current_;
  }

  void unget() {
    put_back_ = true;
    --read_;
  }

  bool skip_byte_order_mark() {
    if (get() == kByteOrderMark[0]) return get() == kByteOrderMark[1] && get() == kByteOrderMark[2];
    unget();
    return true;
  }

  // scan has already matched the first letter and the rest must follow exactly, so "nul" or "nulL"
  // is refused; letters after a whole literal are left for the next token.
  Token scan_literal(std::string_view literal, Token token) {
    for (std::size_t i = 1; i < literal.size(); ++i) {
      if (get() != static_cast<unsigned char>(literal[i])) return Token::parse_error;
    }
    return token;
  }

  void add(int c) { string_.push_back(static_cast<char>(c)); }

  // Reserves room for the string that starts here: its decoded bytes are never more than the
  // text's up to the closing quote, and a long string is then not copied as it grows.
  void reserve_string() {
    std::size_t end = next_;
    while (end < text_.size()) {
      end = text_.find_first_of("\"\\", end);
      if (end == std::string_view::npos || text_[end] == '"') break;
      end += 2;
    }
    string_.reserve(std::min(end, text_.size()) - next_);
  }

  // The bytes of a plain run (printable ASCII without quote or backslash) at once.
  void add_plain_run() {
    // Reads straight from next_ instead of through get, then counts the run in read_ one for one,
    // so positions match a byte-by-byte read.
    std::size_t end = next_;
    while (end < text_.size()) {
      const auto c = static_cast<unsigned char>(text_[end]);
      if (c < kFirstControl || c >= kFirstNonAscii || c == '"' || c == '\\') break;
      ++end;
    }
    string_.append(text_.data() + next_, end - next_);
    read_ += end - next_;
    next_ = end;
  }

  // Adds the lead byte in `current_` and reads the continuation bytes, each within its range.
  bool add_sequence(std::initializer_list<std::pair<int, int>> ranges) {
    // On failure current_ holds the offending byte, or kEnd, which lies below every range.
    add(current_);
    for (const auto& [low, high] : ranges) {
      get();
      if (current_ < low || current_ > high) return false;
      add(current_);
    }
    return true;
  }

  // The code unit of the four hex digits after "\u", or -1.
  int code_unit() {
    // Reads exactly four digits of either case, most significant first: "00e9" gives 0xE9, and any
    // other character, the end included, gives -1.
    int unit = 0;
    for (int i = 0; i < kHexDigits; ++i) {
      get();
      int digit = 0;
      if (current_ >= '0' && current_ <= '9') {
        digit = current_ - '0';
      } else if (current_ >= 'A' && current_ <= 'F') {
        digit = current_ - 'A' + 10;
      } else if (current_ >= 'a' && current_ <= 'f') {
        digit = current_ - 'a' + 10;
      } else {
        return -1;
      }
      unit = unit * 16 + digit;
    }
    return unit;
  }

  // UTF-8 encoding in one to four bytes: 0xE9 becomes C3 A9, and 0x1F600 becomes F0 9F 98 80.
  void add_code_point(int code_point) {
    const auto c = static_cast<unsigned>(code_point);
    if (c < 0x80) {
      add(static_cast<int>(c));
    } else if (c <= 0x7FF) {
      add(static_cast<int>(0xC0u | (c >> 6u)));
      add(static_cast<int>(0x80u | (c & 0x3Fu)));
    } else if (c <= 0xFFFF) {
      add(static_cast<int>(0xE0u | (c >> 12u)));
      add(static_cast<int>(0x80u | ((c >> 6u) & 0x3Fu)));
      add(static_cast<int>(0x80u | (c & 0x3Fu)));
    } else {
      add(static_cast<int>(0xF0u | (c >> 18u)));
      add(static_cast<int>(0x80u | ((c >> 12u) & 0x3Fu)));
      add(static_cast<int>(0x80u | ((c >> 6u) & 0x3Fu)));
      add(static_cast<int>(0x80u | (c & 0x3Fu)));
    }
  }

  bool scan_escape() {
    switch (get()) {
      case '"':
        add('"');
        return true;
      case '\\':
        add('\\');
        return true;
      case '/':
        add('/');
        return true;
      case 'b':
        add('\b');
        return true;
      case 'f':
        add('\f');
        return true;
      case 'n':
        add('\n');
        return true;
      case 'r':
        add('\r');
        return true;
      case 't':
        add('\t');
        return true;
      case 'u':
        break;
      default:
        return false;
    }
    const int first = code_unit();
    if (first < 0) return false;
    int code_point = first;
    if (first >= kHighSurrogateLow && first <= kHighSurrogateHigh) {
      if (get() != '\\' || get() != 'u') return false;
      const int second = code_unit();
      if (second < kLowSurrogateLow || second > kLowSurrogateHigh) return false;
      code_point = (first << 10) + second - kSurrogateOffset;
    } else if (first >= kLowSurrogateLow && first <= kLowSurrogateHigh) {
      return false;
    }
    add_code_point(code_point);
    return true;
  }

  Token scan_string() {
    string_.clear();
    reserve_string();
    // Any continuation byte. The narrower first ranges below refuse overlong forms after 0xE0 and
    // 0xF0, surrogates after 0xED and anything above U+10FFFF after 0xF4, while 0xC0, 0xC1 and
    // 0xF5 upwards start no sequence at all.
    constexpr std::pair<int, int> kAny{kContinuationLow, kContinuationHigh};
    while (true) {
      add_plain_run();
      const int c = get();
      bool good = true;
      if (c == '"') return Token::value_string;
      if (c == '\\') {
        good = scan_escape();
      } else if (c >= kFirstControl && c < kFirstNonAscii) {
        add(c);
      } else if (c >= 0xC2 && c <= 0xDF) {
        good = add_sequence({kAny});
      } else if (c == 0xE0) {
        good = add_sequence({{0xA0, kContinuationHigh}, kAny});
      } else if (c == 0xED) {
        good = add_sequence({{kContinuationLow, 0x9F}, kAny});
      } else if (c >= 0xE1 && c <= 0xEF) {
        good = add_sequence({kAny, kAny});
      } else if (c == 0xF0) {
        good = add_sequence({{0x90, kContinuationHigh}, kAny, kAny});
      } else if (c >= 0xF1 && c <= 0xF3) {
        good = add_sequence({kAny, kAny, kAny});
      } else if (c == 0xF4) {
        good = add_sequence({{kContinuationLow, 0x8F}, kAny, kAny});
      } else {
        // The end of the text, a control character, or a byte that starts no UTF-8 sequence.
        good = false;
      }
      if (!good) return Token::parse_error;
    }
  }

  static bool is_digit(int c) { return c >= '0' && c <= '9'; }

  Token scan_number() {
    enum class State { minus, zero, any1, decimal1, decimal2, exponent, sign, any2, done };
    // current_ already holds the number's first character, so the number starts one byte before
    // next_; length counts its characters as they are accepted.
    const std::size_t start = next_ - 1;
    std::size_t length = 1;
    Token type = Token::value_unsigned;
    // A leading 0 takes no more digits: in "0123" the number ends after the 0, and the 1 starts a
    // token of its own, which the parser then refuses.
    State state = current_ == '-' ? State::minus : current_ == '0' ? State::zero : State::any1;
    while (state != State::done) {
      const State at = state;
      // The type is fixed by the states passed through: for "-12.5e3" the minus state makes it
      // value_integer, and the decimal point then makes it value_float.
      if (at == State::minus) type = Token::value_integer;
      if (at == State::decimal1 || at == State::exponent) type = Token::value_float;
      const int c = get();
      const bool digit = is_digit(c);
      switch (at) {
        case State::minus:
          if (!digit) return Token::parse_error;
          state = c == '0' ? State::zero : State::any1;
          break;
        case State::zero:
        case State::any1:
        case State::decimal2:
          if (digit && at != State::zero) {
            state = at;
          } else if (c == '.' && at != State::decimal2) {
            state = State::decimal1;
          } else if (c == 'e' || c == 'E') {
            state = State::exponent;
          } else {
            state = State::done;
          }
          break;
        case State::decimal1:
          if (!digit) return Token::parse_error;
          state = State::decimal2;
          break;
        case State::exponent:
          if (c == '+' || c == '-') {
            state = State::sign;
          } else if (digit) {
            state = State::any2;
          } else {
            return Token::parse_error;
          }
          break;
        case State::sign:
          if (!digit) return Token::parse_error;
          state = State::any2;
          break;
        case State::any2:
          state = digit ? State::any2 : State::done;
          break;
        case State::done:
          break;
      }
      if (state != State::done) ++length;
    }
    // The character that ended the number was read but not counted, and is given back here for the
    // next scan.
    unget();
    const std::string_view number = text_.substr(start, length);
    const char* first = number.data();
    const char* last = first + number.size();
    // An integer out of range for its type, such as 18446744073709551616, fails here and is read
    // as a double instead.
    if (type == Token::value_unsigned && std::from_chars(first, last, unsigned_).ec == std::errc{})
      return Token::value_unsigned;
    if (type == Token::value_integer && std::from_chars(first, last, integer_).ec == std::errc{})
      return Token::value_integer;
    // Out of range is told apart (overflow to infinity, which is refused, from underflow towards
    // zero, which is not) by the C library's reading.
    if (std::from_chars(first, last, float_).ec != std::errc{})
      float_ = std::strtod(std::string(number).c_str(), nullptr);
    return Token::value_float;
  }

  std::string_view text_;
  std::size_t next_ = 0;  // index of the next byte to read
  std::size_t read_ = 0;  // characters read, as positions count them
  int current_ = kEnd;
  bool put_back_ = false;
  // Holds the last string or key scanned and is cleared by the next scan_string, so a receiver may
  // move it out.
  std::string string_;
  std::int64_t integer_ = 0;
  std::uint64_t unsigned_ = 0;
  double float_ = 0;
};

}  // namespace

bool read_json_events(std::string_view text, JsonEvents& events) {
  Lexer lexer(text);
  // Refused text is reported once through malformed; a false from any other event stops the
  // reading without it.
  const auto refuse = [&](std::optional<std::size_t> byte) {
    events.malformed(byte);
    return false;
  };
  // The containers open around the current value: true for a list, false for an object.
  std::vector<bool> open;
  Token token = lexer.scan();
  // Set once a container closes, so that the next turn skips the value dispatch and goes on to
  // whatever follows the closed container in its parent.
  bool closed_container = false;
  while (true) {
    if (closed_container) {
      closed_container = false;
    } else {
      switch (token) {
        case Token::begin_object:
          if (!events.start_object()) return false;
          // An empty object closes at once; otherwise its first key and colon are read here, and
          // the token after them is its first value, dispatched on the next turn.
          if ((token = lexer.scan()) == Token::end_object) {
            if (!events.end_object()) return false;
            break;
          }
          if (token != Token::value_string) return refuse(lexer.position());
          if (!events.key(lexer.string())) return false;
          if (lexer.scan() != Token::name_separator) return refuse(lexer.position());
          open.push_back(false);
          token = lexer.scan();
          continue;
        case Token::begin_array:
          if (!events.start_array()) return false;
          if ((token = lexer.scan()) == Token::end_array) {
            if (!events.end_array()) return false;
            break;
          }
          // The token already scanned is the list's first value.
          open.push_back(true);
          continue;
        case Token::value_float:
          // A float that overflowed to infinity is refused with no position, while an underflow
          // towards zero is accepted.
          if (!std::isfinite(lexer.floating())) return refuse(std::nullopt);
          if (!events.number_float(lexer.floating())) return false;
          break;
        case Token::literal_false:
          if (!events.boolean(false)) return false;
          break;
        case Token::literal_true:
          if (!events.boolean(true)) return false;
          break;
        case Token::literal_null:
          if (!events.null()) return false;
          break;
        case Token::value_integer:
          if (!events.number_integer(lexer.integer())) return false;
          break;
        case Token::value_unsigned:
          if (!events.number_unsigned(lexer.whole())) return false;
          break;
        case Token::value_string:
          if (!events.string(lexer.string())) return false;
          break;
        default:
          return refuse(lexer.position());
      }
    }
    // A value with no container around it is the whole text.
    if (open.empty()) break;
    const bool in_list = open.back();
    token = lexer.scan();
    if (token == Token::value_separator) {
      token = lexer.scan();
      // After a comma in a list the scanned token is the next value, so "[1,]" reaches the
      // dispatch with end_array and is refused there.
      if (in_list) continue;
      if (token != Token::value_string) return refuse(lexer.position());
      if (!events.key(lexer.string())) return false;
      if (lexer.scan() != Token::name_separator) return refuse(lexer.position());
      token = lexer.scan();
      continue;
    }
    // Anything but a comma must close the innermost container with its own bracket: "[1" is
    // refused at position 3, where the end is read, and "[1}" likewise at 3.
    if (token != (in_list ? Token::end_array : Token::end_object)) return refuse(lexer.position());
    if (!(in_list ? events.end_array() : events.end_object())) return false;
    open.pop_back();
    closed_container = true;
  }
  // Only whitespace may follow the top-level value, so "{} x" is refused.
  if (lexer.scan() != Token::end_of_input) return refuse(lexer.position());
  return true;
}

}  // namespace vellora::json
