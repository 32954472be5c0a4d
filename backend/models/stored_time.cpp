/*
 * Produces, formats and parses the text time stamps written to the database, in UTC with
 * microsecond precision.
 */
#include "models/stored_time.h"

#include <array>
#include <cstdio>

#include "schemas/iso_dates.h"

namespace vellora::models {

Timestamp current_time() {
  // Flooring to microseconds gives the `Timestamp` type, whose six fraction digits
  // format_stored_time writes in full.
  return std::chrono::floor<std::chrono::microseconds>(std::chrono::system_clock::now());
}

std::string format_stored_time(Timestamp time) {
  using namespace std::chrono;
  const auto day = floor<days>(time);
  // The time since that UTC midnight, split into hours, minutes, seconds and microseconds.
  const hh_mm_ss clock{time - day};
  std::array<char, 32> buffer{};
  // For example, 13:05:09 and 42 microseconds past midnight give " 13:05:09.000042", 16
  // characters, well inside the buffer.
  const int length = std::snprintf(buffer.data(), buffer.size(), " %02d:%02d:%02d.%06lld",
                                   static_cast<int>(clock.hours().count()),
                                   static_cast<int>(clock.minutes().count()),
                                   static_cast<int>(clock.seconds().count()),
                                   static_cast<long long>(clock.subseconds().count()));
  return schemas::format_iso_date(year_month_day{day}) + std::string(buffer.data(), length);
}

std::optional<Timestamp> parse_stored_time(std::string_view text) {
  return schemas::parse_iso_date_time(text);
}

}  // namespace vellora::models
