#pragma once
// Process-wide set-up that runs before anything else: standard-stream redirection into the
// sidecar logs and the parent-process watchdog.
namespace vellora {

// Packaged form with VELLORA_LOG_DIR set: stdout and stderr append to the two sidecar log files.
// Throws std::system_error when the folder or a file cannot be opened.
void configure_frozen_stdio();

// With VELLORA_PARENT_PID naming a live process, ends this process with status 0 the moment that
// process ends.
void start_parent_process_watchdog();

}  // namespace vellora
