#pragma once
// The two sidecar log files that the shell and the backend append the backend's output to.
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

}  // namespace vellora::desktop
