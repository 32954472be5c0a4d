#pragma once
// Starting the backend as a child process, copying its output and its end into the sidecar
// logs, and killing it at exit.
#include <chrono>
#include <filesystem>
#include <memory>

#include "platform/child_process.h"
#include "shell/backend_state.h"

namespace vellora::desktop {

// Port probe, child start, handle storage, log forwarding, launch line. Throws
// std::runtime_error with the display text of the first failure.
void start_backend(BackendState& state);

// Runs start_backend once on the task runtime; a failure is one line on standard error.
void launch_backend_task(std::shared_ptr<BackendState> state);

// Copies the child's events into the two log files until the channel closes.
void forward_sidecar_output(const std::shared_ptr<ChildEventChannel>& events,
                            const std::filesystem::path& stdout_log,
                            const std::filesystem::path& stderr_log);

// Takes the stored handle out and kills its process; nothing waits for the end.
void stop_backend(BackendState& state);

// Waits, at most `bound`, until every forwarding task has written its child's end: called once
// the event loop has finished, so that a backend killed at exit still leaves its termination
// line.
void finish_sidecar_output(std::chrono::milliseconds bound);

}  // namespace vellora::desktop
