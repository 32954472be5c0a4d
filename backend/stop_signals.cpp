/*
 * Turns SIGTERM and SIGINT into a byte written to a pipe, which wait() polls for, so the process
 * can stop in order. The handler, cancel() and request_stop() all write to the same pipe. Its two
 * ends live in file-scope variables, so only one StopSignals may exist at a time.
 */
#include "stop_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>

namespace vellora {
namespace {

constexpr std::array<int, 2> kStopSignals = {SIGTERM, SIGINT};
constexpr char kSignalled = 's';
constexpr char kCancelled = 'c';

// The handler may only write to a pipe; wait() reads what it wrote. One instance per process.
int wake_read_fd = -1;
int wake_write_fd = -1;

// Saves and restores errno so that the code the signal interrupted does not see the write's errno.
void on_stop_signal(int) {
  const int saved = errno;
  [[maybe_unused]] const ssize_t ignored = ::write(wake_write_fd, &kSignalled, 1);
  errno = saved;
}

void set_handler(void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  ::sigemptyset(&action.sa_mask);
  for (const int signal_number : kStopSignals) ::sigaction(signal_number, &action, nullptr);
}

}  // namespace

StopSignals::StopSignals() {
  std::array<int, 2> fds{};
  if (::pipe2(fds.data(), O_CLOEXEC | O_NONBLOCK) != 0)
    throw std::system_error(errno, std::generic_category(), "Cannot create the signal pipe");
  wake_read_fd = fds[0];
  wake_write_fd = fds[1];
  // Reset after the first delivery, so that a second signal ends the process as usual.
  set_handler(on_stop_signal, SA_RESTART | SA_RESETHAND);
}

StopSignals::~StopSignals() {
  set_handler(SIG_DFL, 0);
  ::close(wake_read_fd);
  ::close(wake_write_fd);
  wake_read_fd = wake_write_fd = -1;
}

// The read end is non-blocking, so EAGAIN after a wake-up means nothing was read and the loop
// polls again. EINTR from poll or read also loops.
bool StopSignals::wait() {
  pollfd readable{wake_read_fd, POLLIN, 0};
  while (true) {
    if (::poll(&readable, 1, -1) < 0 && errno != EINTR) return false;
    char what = 0;
    const ssize_t n = ::read(wake_read_fd, &what, 1);
    // The first byte read decides: 's' from a signal or request_stop() gives true, and 'c' from
    // cancel() gives false.
    if (n == 1) return what == kSignalled;
    if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
  }
}

void StopSignals::cancel() {
  [[maybe_unused]] const ssize_t ignored = ::write(wake_write_fd, &kCancelled, 1);
}

void StopSignals::request_stop() {
  [[maybe_unused]] const ssize_t ignored = ::write(wake_write_fd, &kSignalled, 1);
}

}  // namespace vellora
