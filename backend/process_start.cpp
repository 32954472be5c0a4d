/*
 * Sets up the process at start: in the packaged form it sends stdout and stderr to append-only log
 * files in the folder named by VELLORA_LOG_DIR, and it can start a detached thread that ends this
 * process the moment the process named by VELLORA_PARENT_PID ends. The watchdog quietly does
 * nothing when the variable is missing or malformed, or when the process cannot be opened.
 */
#include "process_start.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#endif

#include "common/environment.h"
#include "common/program_location.h"

namespace vellora {
namespace {

constexpr const char* kSidecarStdoutLog = "backend-sidecar.stdout.log";
constexpr const char* kSidecarStderrLog = "backend-sidecar.stderr.log";

// The file is opened close-on-exec, but POSIX dup2 gives the target descriptor without that flag,
// so only the temporary descriptor is closed.
void redirect(int target_fd, const std::filesystem::path& file) {
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), file.string());
  if (::dup2(fd, target_fd) < 0) {
    int error = errno;
    ::close(fd);
    throw std::system_error(error, std::generic_category(), file.string());
  }
  ::close(fd);
}

}  // namespace

void configure_frozen_stdio() {
  if (!is_packaged()) return;
  const auto log_dir = trimmed_variable(process_environment(), "VELLORA_LOG_DIR");
  if (!log_dir) return;
  // Taken as given: a relative folder is relative to the working folder.
  const std::filesystem::path folder(*log_dir);
  std::filesystem::create_directories(folder);
  // Output buffered so far is flushed to the old streams before the descriptors are swapped.
  std::fflush(stdout);
  std::fflush(stderr);
  redirect(STDOUT_FILENO, folder / kSidecarStdoutLog);
  redirect(STDERR_FILENO, folder / kSidecarStderrLog);
  // Each line reaches its file when its newline is written.
  std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
}

void start_parent_process_watchdog() {
  const auto pid_variable = trimmed_variable(process_environment(), "VELLORA_PARENT_PID");
  if (!pid_variable) return;
  const std::string& pid_text = *pid_variable;
  // Only digits pass, which rules out signs and spaces; an empty text passes here but makes stoll
  // throw, which returns below.
  if (pid_text.find_first_not_of("0123456789") != std::string::npos) return;
  long long pid = 0;
  try {
    pid = std::stoll(pid_text);
  } catch (const std::exception&) {
    return;
  }
  // Zero, and anything beyond a 32-bit process id, is refused before the narrowing casts.
  if (pid <= 0 || pid > std::numeric_limits<std::int32_t>::max()) return;
#ifdef _WIN32
  constexpr DWORD kSynchronize = 0x00100000;
  HANDLE process = OpenProcess(kSynchronize, FALSE, static_cast<DWORD>(pid));
  if (process == nullptr) return;
  std::thread([process] {
    WaitForSingleObject(process, INFINITE);
    CloseHandle(process);
    std::_Exit(0);
  }).detach();
#else
  // A failure, for example when the process has already ended, leaves the program running with no
  // watchdog.
  int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
  if (pidfd < 0) return;
  ::fcntl(pidfd, F_SETFD, FD_CLOEXEC);
  std::thread([pidfd] {
    pollfd watched{pidfd, POLLIN, 0};
    // The descriptor becomes readable when the process ends; a wait cut short by a signal is
    // retried.
    while (::poll(&watched, 1, -1) < 0 && errno == EINTR) {
    }
    ::close(pidfd);
    // No shutdown steps: whatever is in progress is abandoned, open transactions are not committed.
    std::_Exit(0);
  }).detach();
#endif
}

}  // namespace vellora
