#pragma once
// Starting the backend as a child process, copying its output and its end into the sidecar
// logs, starting it again when it ends unasked, and stopping it at exit.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "launcher/platform/child_process.h"
#include "launcher/shell/backend_state.h"
#include "launcher/shell/window_start.h"

namespace vellora::desktop {

// How long the backend gets for its own orderly stop (it lets requests finish) before the kill.
inline constexpr std::chrono::seconds kBackendStopBound{10};
// A backend that ends unasked is started again at most this often within the window.
inline constexpr int kBackendRestartsPerWindow = 5;
inline constexpr std::chrono::seconds kBackendRestartWindow{60};
// The backend's exit status for a start that failed before it served (its data folder held by
// another backend, a database it cannot read): starting it again would fail the same way.
inline constexpr int kBackendStartFailureStatus = 3;

// How a backend ended, as its forwarding task saw it.
struct BackendEnd {
  TerminationRecord termination;
  // Its last line on standard error that is not blank, without the line end: the reason of a
  // failed start.
  std::string last_error_line;
};

// Port probe, child start, handle storage, log forwarding, launch line; `after_end` runs on the
// forwarding task once the child's end is in the log. Throws std::runtime_error with the
// display text of the first failure; once the exit was asked for, no child is started (or the one
// just started is stopped again) and "backend exit requested" is the failure.
void start_backend(BackendState& state, std::function<void(const BackendEnd&)> after_end = {});

// Runs start_backend on the task runtime; a failure is one line on standard error. A backend
// that then ends while no exit was asked for is started again, within the restart bound, unless
// it ended with the start-failure status; `gave_up` (called on a worker thread) tells that it is
// not started again, and why.
void launch_backend_task(std::shared_ptr<BackendState> state,
                         std::function<void(const BackendGiveUp&)> gave_up);

// The two sidecar logs of one child, and where the standard-error one ended before it started.
struct SidecarLogs {
  std::filesystem::path stdout_log;
  std::filesystem::path stderr_log;
  std::uintmax_t stderr_start = 0;
};

// Copies the child's events into the two log files until the channel closes; answers how the
// child ended. A packaged backend writes its standard error into the log itself, so when the
// pipe brought no line, its last line is read back from what was appended since its start.
BackendEnd forward_sidecar_output(const std::shared_ptr<ChildEventChannel>& events,
                                  const SidecarLogs& logs);

// Marks the exit as asked for, takes the stored handle out and stops its process: SIGTERM, at
// most kBackendStopBound for its orderly end, then the kill.
void stop_backend(BackendState& state);

// Waits, at most `bound`, until every forwarding task has written its child's end: called once
// the event loop has finished, so that a backend killed at exit still leaves its termination
// line.
void finish_sidecar_output(std::chrono::milliseconds bound);

}  // namespace vellora::desktop
