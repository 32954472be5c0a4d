#pragma once
// Small naming and date rules shared by the project operations: name splitting, initials, the
// suggested school year, file-name slugs, the default export file name, dates of the packet
// pages and the update stamp.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "models/table_rows.h"

namespace vellora::services {

inline constexpr std::string_view DEFAULT_PACKET_VERSION_NAME = "Service Packet";

// The trimmed name up to its first run of white space, and the rest after that run.
std::pair<std::string, std::string> _split_name(std::string_view full_name);
// The text trimmed, or nothing when that leaves it empty.
std::optional<std::string> trimmed_or_null(std::string_view text);
// The text as it is, or nothing when it is empty.
std::optional<std::string> null_when_empty(const std::string& text);

// First and last name, each only when non-empty, joined by one space.
std::string join_name_parts(const std::optional<std::string>& first,
                            const std::optional<std::string>& last);
// The first user-perceived character of every word, upper-cased, at most four, and only as many
// as the initials field takes: a character that would not fit ends them, so that initials made
// for the user are never refused.
std::string derive_initials(std::string_view name);
// "2026-2027" for an end date from July 2026 to June 2027; empty without a date.
std::string suggest_school_year(const std::optional<models::Date>& iep_end_date);
// Lower-case ASCII letters and digits, every other run one "-"; "student-packet" when empty.
std::string _slug(std::string_view text);
std::string default_export_filename(
    std::string_view student_name, std::string_view school_year,
    std::string_view packet_version_name = DEFAULT_PACKET_VERSION_NAME);
// "YYYY-MM-DD", or "Not entered".
std::string _format_date(const std::optional<models::Date>& date);
// Stamps the project's update time with the current UTC time.
void _touch(models::Project& project);

}  // namespace vellora::services
