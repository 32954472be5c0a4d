#pragma once
// The two sidecar log files that the shell and the backend append the backend's output to.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "launcher/platform/child_process.h"

namespace vellora::desktop {

inline constexpr std::string_view kSidecarStdoutLogName = "backend-sidecar.stdout.log";
inline constexpr std::string_view kSidecarStderrLogName = "backend-sidecar.stderr.log";

// "backend launch requested for RiVu Vellora 1.2.1"
std::string launch_line();

// "backend terminated: TerminatedPayload { code: Some(1), signal: None }": what the record
// holds, in its debug form.
std::string termination_line(const TerminationRecord& record);

// Appends `chunk`, and a line feed unless it already ends with one; every failure is ignored.
void append_log_line(const std::filesystem::path& file, std::string_view chunk);

// Where the next append to `file` lands: its size, 0 when it does not exist.
std::uintmax_t log_end(const std::filesystem::path& file);

// The last line that is not blank among those appended to `file` from `start` on, without its
// line end; empty when there is none. Only the end of a long run is read.
std::string last_line_appended_since(const std::filesystem::path& file, std::uintmax_t start);

}  // namespace vellora::desktop
