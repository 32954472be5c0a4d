/*
 * Reads and writes the ISO 8601 date and date-time texts of the record layer with hand-written
 * digit scanners. The readers share one cursor, pos, which each helper advances only on success.
 * Both parsers therefore start with read_date and differ only in what may follow it. Writing fills
 * a fixed template for years 0 to 9999 and falls back to snprintf for any other year.
 */
#include "schemas/iso_dates.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <string>

namespace vellora::schemas {
namespace {

// Year 0000 has four digits but is refused in read_date. Years above 9999 cannot be read at all,
// because only four year digits are taken.
constexpr int kFirstYear = 1;
constexpr int kLastYear = 9999;
constexpr std::size_t kDateLength = 10;  // YYYY-MM-DD
constexpr int kMicrosecondDigits = 6;
constexpr int kMaxFractionDigits = 9;

// Writes `value` as `count` decimal digits over text[pos, pos + count).
void put_digits(std::string& text, std::size_t pos, std::size_t count, long long value) {
  // Fills from the right, so only the low count digits survive: 2024 with count 4 gives "2024",
  // and 7 with count 2 gives "07".
  for (std::size_t i = count; i > 0; --i) {
    text[pos + i - 1] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

// The same text for a year of any other number of digits.
std::string format_with_printf(const std::chrono::year_month_day& date,
                               const std::chrono::hh_mm_ss<std::chrono::microseconds>& clock) {
  std::array<char, 48> buffer{};
  // %04d pads to at least four digits but writes longer or negative years in full, so the text
  // length varies and is taken from snprintf's return value.
  int length = std::snprintf(
      buffer.data(), buffer.size(), "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(date.year()),
      static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
      static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
      static_cast<int>(clock.seconds().count()));
  const auto micros = clock.subseconds().count();
  if (micros != 0) {
    length += std::snprintf(buffer.data() + length, buffer.size() - length, ".%06lld",
                            static_cast<long long>(micros));
  }
  return std::string(buffer.data(), length) + "+00:00";
}

// Reads `count` decimal digits at `pos`; advances `pos` past them.
std::optional<int> read_digits(std::string_view text, std::size_t& pos, std::size_t count) {
  // Fails without moving pos when fewer than count characters remain or any of them is not a
  // digit.
  if (pos + count > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const char c = text[pos + i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  pos += count;
  return value;
}

bool read_char(std::string_view text, std::size_t& pos, char expected) {
  if (pos >= text.size() || text[pos] != expected) return false;
  ++pos;
  return true;
}

std::optional<Date> read_date(std::string_view text, std::size_t& pos) {
  const auto year = read_digits(text, pos, 4);
  if (!year || !read_char(text, pos, '-')) return std::nullopt;
  const auto month = read_digits(text, pos, 2);
  if (!month || !read_char(text, pos, '-')) return std::nullopt;
  const auto day = read_digits(text, pos, 2);
  // Year 0 passes read_digits, so kFirstYear refuses it here.
  if (!day || *year < kFirstYear) return std::nullopt;
  const Date date{std::chrono::year{*year}, std::chrono::month{static_cast<unsigned>(*month)},
                  std::chrono::day{static_cast<unsigned>(*day)}};
  // ok() refuses impossible days: "2023-02-29" fails while "2024-02-29" passes.
  if (!date.ok()) return std::nullopt;
  return date;
}

}  // namespace

std::optional<Date> parse_iso_date(std::string_view text) {
  std::size_t pos = 0;
  auto date = read_date(text, pos);
  // The whole text must be consumed, so a date followed by a time, or by trailing blanks, is
  // refused.
  if (!date || pos != text.size()) return std::nullopt;
  return date;
}

std::string format_iso_date(Date date) {
  std::array<char, 16> buffer{};
  std::snprintf(buffer.data(), buffer.size(), "%04d-%02u-%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return std::string(buffer.data(), kDateLength);
}

std::optional<DateTime> parse_iso_date_time(std::string_view text) {
  using namespace std::chrono;
  std::size_t pos = 0;
  const auto date = read_date(text, pos);
  // A bare date with nothing after it is refused here, because a date-time needs its time part.
  if (!date || pos >= text.size()) return std::nullopt;
  const char separator = text[pos++];
  if (separator != 'T' && separator != 't' && separator != ' ') return std::nullopt;
  const auto hour = read_digits(text, pos, 2);
  if (!hour || !read_char(text, pos, ':')) return std::nullopt;
  const auto minute = read_digits(text, pos, 2);
  if (!minute) return std::nullopt;
  int second = 0;
  long long micros = 0;
  if (read_char(text, pos, ':')) {
    const auto sec = read_digits(text, pos, 2);
    if (!sec) return std::nullopt;
    second = *sec;
    if (read_char(text, pos, '.') || read_char(text, pos, ',')) {
      int digits = 0;
      // Digits after the sixth are consumed but dropped, so the fraction is truncated, not
      // rounded: ".1234567" gives 123456 microseconds. ".5" reads 5 and is then multiplied by 10
      // five times, giving 500000.
      while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        if (digits < kMicrosecondDigits) micros = micros * 10 + (text[pos] - '0');
        ++digits;
        ++pos;
      }
      if (digits == 0 || digits > kMaxFractionDigits) return std::nullopt;
      for (int i = digits; i < kMicrosecondDigits; ++i) micros *= 10;
    }
  }
  // Ranges are checked only after every part is read. Second 60 is refused, so leap seconds are
  // not accepted.
  if (*hour > 23 || *minute > 59 || second > 59) return std::nullopt;
  int offset_minutes = 0;
  if (pos < text.size()) {
    const char sign = text[pos++];
    if (sign == 'Z' || sign == 'z') {
      if (pos != text.size()) return std::nullopt;
    } else if (sign == '+' || sign == '-') {
      const auto off_hour = read_digits(text, pos, 2);
      // The colon's result is ignored, which makes it optional: "+0530" and "+05:30" both give 330
      // minutes, while "+05" fails because the minutes are missing.
      read_char(text, pos, ':');
      const auto off_minute = read_digits(text, pos, 2);
      if (!off_hour || !off_minute || *off_hour > 23 || *off_minute > 59 || pos != text.size())
        return std::nullopt;
      offset_minutes = (*off_hour * 60 + *off_minute) * (sign == '-' ? -1 : 1);
    } else {
      return std::nullopt;
    }
  }
  // Subtracting the offset converts to UTC: "10:00+02:00" becomes 10:00 minus 120 minutes, which
  // is 08:00. A negative offset adds minutes instead. chrono arithmetic carries any result past
  // midnight into the next or previous day.
  return DateTime{sys_days{*date}} + hours{*hour} + std::chrono::minutes{*minute - offset_minutes} +
         seconds{second} + microseconds{micros};
}

std::string format_iso_date_time(DateTime time) {
  using namespace std::chrono;
  // floor, unlike a cast, rounds times before 1970 down to the previous midnight. That keeps time
  // - day between zero and one day, so hh_mm_ss gets a span that is not negative.
  const auto day = floor<days>(time);
  const year_month_day date{day};
  const hh_mm_ss clock{time - day};
  const int year = static_cast<int>(date.year());
  const auto micros = clock.subseconds().count();
  if (year < 0 || year > kLastYear) return format_with_printf(date, clock);
  // Written digit by digit: the project list formats a time stamp for every project.
  std::string text = "0000-00-00T00:00:00";
  put_digits(text, 0, 4, year);
  put_digits(text, 5, 2, static_cast<unsigned>(date.month()));
  put_digits(text, 8, 2, static_cast<unsigned>(date.day()));
  put_digits(text, 11, 2, clock.hours().count());
  put_digits(text, 14, 2, clock.minutes().count());
  put_digits(text, 17, 2, clock.seconds().count());
  if (micros != 0) {
    text += ".000000";
    // The six zeros are overwritten from the right, so 5 microseconds prints as ".000005".
    put_digits(text, text.size() - 6, 6, micros);
  }
  return text + "+00:00";
}

}  // namespace vellora::schemas
