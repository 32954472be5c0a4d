#pragma once
// ISO 8601 texts of the record layer's dates and date-times.
#include <optional>
#include <string>
#include <string_view>

#include "schemas/record.h"

namespace vellora::schemas {

// Exactly "YYYY-MM-DD" naming a real day of the years 1 to 9999.
std::optional<Date> parse_iso_date(std::string_view text);
std::string format_iso_date(Date date);

// "YYYY-MM-DD" and "T" (or a blank) and "HH:MM", optionally ":SS" and a fraction of up to nine
// digits (kept to the microsecond), optionally "Z" or an offset "+HH:MM" / "-HH:MM"; a time
// without an offset is read as UTC.
std::optional<DateTime> parse_iso_date_time(std::string_view text);
// "YYYY-MM-DDTHH:MM:SS", then "." and six digits when the microseconds are not zero, then
// "+00:00".
std::string format_iso_date_time(DateTime time);

}  // namespace vellora::schemas
