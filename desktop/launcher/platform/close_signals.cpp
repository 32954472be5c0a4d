/*
 * Close signals are caught by a handler that only sets a flag per signal, so none ends the process
 * while held; release restores the default action where this handler is still installed, then
 * raises each flagged signal once.
 */
#include "launcher/platform/close_signals.h"

#include <cstddef>

namespace vellora::desktop {
namespace {

// One flag per entry of kCloseSignals, at the same index; sig_atomic_t is the type a signal
// handler may write.
volatile std::sig_atomic_t held[kCloseSignals.size()] = {};

void note_close_signal(int signal_number) {
  for (std::size_t index = 0; index < kCloseSignals.size(); ++index)
    if (kCloseSignals[index] == signal_number) held[index] = 1;
}

}  // namespace

void hold_close_signals() {
  struct sigaction action {};
  action.sa_handler = note_close_signal;
  sigemptyset(&action.sa_mask);
  // Interrupted calls go on: the loader and the launch must not see a stray EINTR.
  action.sa_flags = SA_RESTART;
  for (int signal_number : kCloseSignals) sigaction(signal_number, &action, nullptr);
}

void release_close_signals() {
  for (int signal_number : kCloseSignals) {
    struct sigaction current {};
    // The default comes back only where this file's handler is still installed, so a handler the
    // window put in place meanwhile stays.
    if (sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == note_close_signal)
      std::signal(signal_number, SIG_DFL);
  }
  for (std::size_t index = 0; index < kCloseSignals.size(); ++index) {
    if (held[index] == 0) continue;
    // Cleared before the raise, so a second release does not raise the same signal again.
    held[index] = 0;
    std::raise(kCloseSignals[index]);
  }
}

}  // namespace vellora::desktop
