/*
 * Routes every named channel into one process-wide distributing sink. Channels made before
 * configure_logging therefore exist but write nowhere, and they start writing once it adds the
 * file and standard-error sinks. Records are written as the level in capitals, the channel name
 * and the message, joined by colons. log_channel creates each channel once under a lock and
 * registers it with spdlog.
 */
#include "common/logging.h"

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <mutex>

namespace vellora {
namespace {

constexpr const char* kLogFileName = "backend.log";
constexpr char kLevelNameFlag = 'L';

// Level names as the log records spell them.
class UpperLevelName final : public spdlog::custom_flag_formatter {
 public:
  void format(const spdlog::details::log_msg& msg, const std::tm&,
              spdlog::memory_buf_t& dest) override {
    static constexpr const char* kNames[] = {"TRACE", "DEBUG",    "INFO", "WARNING",
                                             "ERROR", "CRITICAL", "OFF"};
    // The level's numeric value indexes kNames, whose order follows spdlog's level enum from trace
    // to off.
    std::string_view name = kNames[static_cast<int>(msg.level)];
    dest.append(name.data(), name.data() + name.size());
  }
  std::unique_ptr<custom_flag_formatter> clone() const override {
    return spdlog::details::make_unique<UpperLevelName>();
  }
};

std::unique_ptr<spdlog::formatter> record_formatter() {
  auto formatter = std::make_unique<spdlog::pattern_formatter>();
  // Binding the custom flag to 'L' makes a warning on channel "db" with message "slow" come out as
  // "WARNING:db:slow".
  formatter->add_flag<UpperLevelName>(kLevelNameFlag).set_pattern("%L:%n:%v");
  return formatter;
}

std::shared_ptr<spdlog::sinks::dist_sink_mt> shared_outputs() {
  static auto outputs = std::make_shared<spdlog::sinks::dist_sink_mt>();
  return outputs;
}

std::mutex& registry_mutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

void configure_logging(const std::filesystem::path& logs_dir) {
  auto outputs = shared_outputs();
  outputs->add_sink(std::make_shared<spdlog::sinks::basic_file_sink_mt>(
      (logs_dir / kLogFileName).string(), /*truncate=*/false));
  outputs->add_sink(std::make_shared<spdlog::sinks::stderr_sink_mt>());
  // The distributing sink hands its formatter to the sinks it holds at that moment.
  outputs->set_formatter(record_formatter());
}

std::shared_ptr<spdlog::logger> log_channel(const std::string& name) {
  // Holding the lock across the lookup and the registration keeps two first calls for one name
  // from both creating a logger, since register_logger refuses a name already present.
  std::lock_guard lock(registry_mutex());
  if (auto existing = spdlog::get(name)) return existing;
  auto logger = std::make_shared<spdlog::logger>(name, shared_outputs());
  logger->set_level(spdlog::level::info);
  logger->flush_on(spdlog::level::info);
  spdlog::register_logger(logger);
  return logger;
}

}  // namespace vellora
