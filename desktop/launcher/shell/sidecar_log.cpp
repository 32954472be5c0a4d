#include "launcher/shell/sidecar_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "config/app_config.h"

namespace vellora::desktop {
namespace {

constexpr mode_t kLogFileMode = 0644;

std::string optional_debug_text(const std::optional<int>& value) {
  return value ? "Some(" + std::to_string(*value) + ")" : "None";
}

// Writes all of `bytes`, repeating interrupted writes; stops at any other failure.
void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace

std::string launch_line() {
  return "backend launch requested for " + std::string(kProductName) + " " + std::string(kVersion);
}

std::string termination_line(const TerminationRecord& record) {
  return "backend terminated: TerminatedPayload { code: " + optional_debug_text(record.code) +
         ", signal: " + optional_debug_text(record.signal) + " }";
}

void append_log_line(const std::filesystem::path& file, std::string_view chunk) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, kLogFileMode);
  if (fd < 0) return;
  write_all(fd, chunk);
  if (chunk.empty() || chunk.back() != '\n') write_all(fd, "\n");
  ::close(fd);
}

}  // namespace vellora::desktop
