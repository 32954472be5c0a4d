#include "launcher/shell/sidecar_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <optional>
#include <system_error>

#include "config/app_config.h"

namespace vellora::desktop {
namespace {

constexpr mode_t kLogFileMode = 0644;
// A start failure's reason is among the last lines: this much of the end of a run is searched.
constexpr std::uintmax_t kLastLineSearchBytes = 64 * 1024;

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

std::uintmax_t log_end(const std::filesystem::path& file) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  return error ? 0 : size;
}

std::string last_line_appended_since(const std::filesystem::path& file, std::uintmax_t start) {
  const std::uintmax_t end = log_end(file);
  // A file shorter than before was replaced meanwhile: all of it is new.
  if (end < start) start = 0;
  const std::uintmax_t from =
      std::max(start, end > kLastLineSearchBytes ? end - kLastLineSearchBytes : 0);
  std::ifstream in(file, std::ios::binary);
  if (!in || !in.seekg(static_cast<std::streamoff>(from))) return {};
  std::string text(static_cast<std::size_t>(end - from), '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  // A search that began inside a line leaves out that line's tail.
  if (from > start) {
    const std::size_t first_line_end = text.find('\n');
    text.erase(0, first_line_end == std::string::npos ? text.size() : first_line_end + 1);
  }
  // Blank lines and line ends at the end are left out, as from the pipe.
  const std::size_t last_character = text.find_last_not_of("\r\n");
  if (last_character == std::string::npos) return {};
  text.resize(last_character + 1);
  const std::size_t line_start = text.find_last_of('\n');
  return line_start == std::string::npos ? text : text.substr(line_start + 1);
}

}  // namespace vellora::desktop
