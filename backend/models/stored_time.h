#pragma once
// Dates and time stamps as the database stores them: text in UTC without an offset.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace vellora::models {

// A point in time in UTC to the microsecond (the same type as the records' date-times).
using Timestamp = std::chrono::sys_time<std::chrono::microseconds>;
// A calendar date.
using Date = std::chrono::year_month_day;

// The current UTC time, cut to the microsecond.
Timestamp current_time();

// "YYYY-MM-DD HH:MM:SS.ffffff", the form the backend writes.
std::string format_stored_time(Timestamp time);
// Also reads the database's own "YYYY-MM-DD HH:MM:SS" (CURRENT_TIMESTAMP); nothing when the text
// is no date-time.
std::optional<Timestamp> parse_stored_time(std::string_view text);

}  // namespace vellora::models
