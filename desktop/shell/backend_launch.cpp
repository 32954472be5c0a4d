/*
 * Starts the backend as a child process and copies its output lines and its end into two sidecar
 * logs in the app data logs folder. launch_backend_task runs start_backend on a detached task.
 * start_backend checks the port, starts the child, stores its handle in the shared BackendState
 * and spawns a forwarding task that a process-wide counter tracks. stop_backend takes the handle
 * out and kills the process. finish_sidecar_output then waits for that counter to reach zero, so
 * that forward_sidecar_output can write the termination line before the program ends.
 */
#include "shell/backend_launch.h"

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include "config/app_config.h"
#include "platform/known_folders.h"
#include "platform/port_probe.h"
#include "platform/task_runtime.h"
#include "shell/app_environment.h"
#include "shell/sidecar_log.h"

namespace vellora::desktop {
namespace fs = std::filesystem;

namespace {

// How many forwarding tasks are still copying a child's events.
struct ForwardingTasks {
  // running is read and changed only under this mutex, and finished is notified each time a task
  // lowers it.
  std::mutex mutex;
  std::condition_variable finished;
  int running = 0;
};

// A function-local static: built on first use and shared by every launch in the process.
ForwardingTasks& forwarding_tasks() {
  static ForwardingTasks tasks;
  return tasks;
}

}  // namespace

void start_backend(BackendState& state) {
  try {
    // Checked before the child starts, so an occupied port ends the launch with no process and no
    // log line.
    probe_listening_port(std::string(kBackendHost), kBackendPort);
  } catch (const std::system_error& error) {
    throw std::runtime_error("Backend port " + std::string(kBackendHost) + ":" +
                             std::to_string(kBackendPort) +
                             " is unavailable. Close another RiVu Vellora instance or the "
                             "program using that port. (" +
                             error.code().message() + ")");
  }
  const fs::path logs = app_data_folder_in(local_app_data_folder()) / kLogsSubfolder;
  const fs::path stdout_log = logs / kSidecarStdoutLogName;
  const fs::path stderr_log = logs / kSidecarStderrLogName;

  StartedChild child = start_child(accompanying_program(kBackendProgramName));

  const bool stored = state.with_child([&child](std::unique_ptr<ChildHandle>& stored_child) {
    stored_child = std::move(child.handle);  // an earlier handle is released, not killed
  });
  // with_child answers false only when the lock is poisoned, which means an earlier holder threw.
  if (!stored) throw std::runtime_error("backend state lock poisoned");

  {
    // Counted before the task is spawned, so finish_sidecar_output cannot see zero in the gap
    // before the task starts running.
    std::lock_guard lock(forwarding_tasks().mutex);
    ++forwarding_tasks().running;
  }
  // The task keeps its own copies of the channel pointer and both paths, since it outlives this
  // call.
  spawn_detached([events = child.events, stdout_log, stderr_log] {
    forward_sidecar_output(events, stdout_log, stderr_log);
    ForwardingTasks& tasks = forwarding_tasks();
    {
      std::lock_guard lock(tasks.mutex);
      --tasks.running;
    }
    tasks.finished.notify_all();
  });
  append_log_line(stdout_log, launch_line());
}

void launch_backend_task(std::shared_ptr<BackendState> state) {
  // The task holds a share of the state, which keeps it alive while start_backend runs even if the
  // caller drops its pointer.
  spawn_detached([state = std::move(state)] {
    try {
      start_backend(*state);
    } catch (const std::exception& failure) {
      // The failure ends here as one line on standard error; nothing is rethrown to the caller.
      std::fprintf(stderr, "Backend launch failed: %s\n", failure.what());
    }
  });
}

void forward_sidecar_output(const std::shared_ptr<ChildEventChannel>& events,
                            const fs::path& stdout_log, const fs::path& stderr_log) {
  // The loop ends when receive answers std::nullopt, once the channel has closed.
  while (std::optional<ChildEvent> event = events->receive()) {
    switch (event->kind) {
      case ChildEvent::Kind::StandardOutputLine:
        append_log_line(stdout_log, event->bytes);
        break;
      case ChildEvent::Kind::StandardErrorLine:
        append_log_line(stderr_log, event->bytes);
        break;
      // Failure events are dropped and write nothing to either log.
      case ChildEvent::Kind::Failure:
        break;
      // The end goes to the stderr log, for example "code: Some(1), signal: None" for an exit with
      // status 1.
      case ChildEvent::Kind::Terminated:
        append_log_line(stderr_log, termination_line(event->termination));
        break;
    }
  }
}

void finish_sidecar_output(std::chrono::milliseconds bound) {
  ForwardingTasks& tasks = forwarding_tasks();
  std::unique_lock lock(tasks.mutex);
  // Returns when running is zero (at once if it already is) or when the bound runs out; the
  // predicate also covers spurious wakeups.
  tasks.finished.wait_for(lock, bound, [&tasks] { return tasks.running == 0; });
}

void stop_backend(BackendState& state) {
  state.with_child([](std::unique_ptr<ChildHandle>& child) {
    if (!child) return;
    // Moved out before the kill, so the state is left empty and a second stop finds nothing to
    // kill.
    std::unique_ptr<ChildHandle> taken = std::move(child);
    taken->kill();
  });
}

}  // namespace vellora::desktop
