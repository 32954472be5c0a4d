#pragma once
// The process-wide log: records "LEVEL:channel:message" to backend.log and standard error once
// configured; before that, channels exist but write nowhere.
#include <filesystem>
#include <memory>
#include <string>

namespace spdlog {
class logger;
}

namespace vellora {

// Opens backend.log in `logs_dir` for appending and adds standard error; level INFO.
void configure_logging(const std::filesystem::path& logs_dir);

// The named channel, created on first use and sharing the process-wide outputs.
std::shared_ptr<spdlog::logger> log_channel(const std::string& name);

}  // namespace vellora
