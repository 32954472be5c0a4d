/*
 * Runs the backend's life. start_backend checks the port, starts the child and stores its handle
 * in the shared BackendState; a detached forwarding task then copies the child's events into the
 * sidecar logs and calls after_end. launch_backend_task makes restart_after_end that callback, so
 * each unasked end can start the next child within a time-window budget. stop_backend's
 * exit_requested flag is checked before and after each start, and a process-wide count of
 * forwarding tasks lets finish_sidecar_output wait for their last lines.
 */
#include "launcher/shell/backend_launch.h"

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>

#include "config/app_config.h"
#include "launcher/platform/known_folders.h"
#include "launcher/platform/port_probe.h"
#include "launcher/platform/task_runtime.h"
#include "launcher/shell/app_environment.h"
#include "launcher/shell/sidecar_log.h"

namespace vellora::desktop {
namespace fs = std::filesystem;

namespace {

// How many forwarding tasks are still copying a child's events.
struct ForwardingTasks {
  std::mutex mutex;
  std::condition_variable finished;
  // Raised by start_backend before the task is spawned and lowered by the task once its end is
  // logged, so a wait cannot miss a task that has not started yet.
  int running = 0;
};

ForwardingTasks& forwarding_tasks() {
  static ForwardingTasks tasks;
  return tasks;
}

// Lets a start through while fewer than kBackendRestartsPerWindow fell within the last window.
class RestartBudget {
 public:
  bool take() {
    const auto now = std::chrono::steady_clock::now();
    while (!starts_.empty() && now - starts_.front() >= kBackendRestartWindow) starts_.pop_front();
    if (starts_.size() >= static_cast<std::size_t>(kBackendRestartsPerWindow)) return false;
    starts_.push_back(now);
    return true;
  }

 private:
  std::deque<std::chrono::steady_clock::time_point> starts_;
};

// One backend runs at a time, so the watch's budget is used by one task after the other.
struct BackendWatch {
  std::shared_ptr<BackendState> state;
  std::function<void(const BackendGiveUp&)> gave_up;
  RestartBudget budget;
};

constexpr const char* kExitRequestedText = "backend exit requested";
// A restart that fails (the port still held, say) is tried again after this pause.
constexpr std::chrono::milliseconds kRestartPause{500};

std::string without_line_end(std::string line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

bool exit_requested(BackendState& state) {
  bool requested = true;  // a poisoned lock starts nothing
  state.with_child([&requested](BackendSlot& slot) { requested = slot.exit_requested; });
  return requested;
}

void give_up(const BackendWatch& watch, const BackendGiveUp& reason) {
  if (watch.gave_up) watch.gave_up(reason);
}

// Runs on the forwarding task of the backend that just ended, and passes itself as the next
// child's after_end, so the chain goes on one backend at a time; a failed start is printed, paused
// and retried until the budget refuses or an exit is asked for.
void restart_after_end(const std::shared_ptr<BackendWatch>& watch, const BackendEnd& end) {
  if (exit_requested(*watch->state)) return;
  // A start that failed fails again: the backend's own reason goes to the window instead.
  if (end.termination.code == kBackendStartFailureStatus) {
    give_up(*watch, {.start_failure = end.last_error_line});
    return;
  }
  while (!exit_requested(*watch->state)) {
    if (!watch->budget.take()) {
      give_up(*watch, {.start_failure = std::nullopt});
      return;
    }
    try {
      start_backend(*watch->state,
                    [watch](const BackendEnd& next_end) { restart_after_end(watch, next_end); });
      return;
    } catch (const std::exception& failure) {
      std::fprintf(stderr, "Backend launch failed: %s\n", failure.what());
    }
    std::this_thread::sleep_for(kRestartPause);
  }
}

}  // namespace

void start_backend(BackendState& state, std::function<void(const BackendEnd&)> after_end) {
  try {
    // The probe socket is closed again before the child starts, so the port is free for the child
    // to bind.
    probe_listening_port(std::string(kBackendHost), kBackendPort);
  } catch (const std::system_error& error) {
    throw std::runtime_error("Backend port " + std::string(kBackendHost) + ":" +
                             std::to_string(kBackendPort) +
                             " is unavailable. Close another RiVu Vellora instance or the "
                             "program using that port. (" +
                             error.code().message() + ")");
  }
  const fs::path logs_folder = app_data_folder_in(local_app_data_folder()) / kLogsSubfolder;
  SidecarLogs logs{.stdout_log = logs_folder / kSidecarStdoutLogName,
                   .stderr_log = logs_folder / kSidecarStderrLogName};

  // The window may have failed while this task came to the start: then nothing is started.
  if (exit_requested(state)) throw std::runtime_error(kExitRequestedText);
  // Recorded before the child starts, so forward_sidecar_output reads back only what this child
  // appended.
  logs.stderr_start = log_end(logs.stderr_log);
  StartedChild child = start_child(accompanying_program(kBackendProgramName));

  bool too_late = false;
  // Checked again under the lock: if stop_backend ran while the child was starting, the handle is
  // not stored, because nothing would take it out and stop it.
  const bool stored = state.with_child([&child, &too_late](BackendSlot& slot) {
    too_late = slot.exit_requested;
    if (!too_late) slot.child = std::move(child.handle);  // an earlier one is released, not killed
  });
  if (!stored) throw std::runtime_error("backend state lock poisoned");
  if (too_late) {
    child.handle->stop(kBackendStopBound);
    throw std::runtime_error(kExitRequestedText);
  }

  {
    std::lock_guard lock(forwarding_tasks().mutex);
    ++forwarding_tasks().running;
  }
  spawn_detached([events = child.events, logs, after_end = std::move(after_end)] {
    const BackendEnd end = forward_sidecar_output(events, logs);
    ForwardingTasks& tasks = forwarding_tasks();
    {
      std::lock_guard lock(tasks.mutex);
      --tasks.running;
    }
    // Notified after unlocking; the count drops before after_end runs, so a wait does not block on
    // this task's restart attempts and pauses.
    tasks.finished.notify_all();
    if (after_end) after_end(end);
  });
  append_log_line(logs.stdout_log, launch_line());
}

void launch_backend_task(std::shared_ptr<BackendState> state,
                         std::function<void(const BackendGiveUp&)> gave_up) {
  // Shared by every callback in the chain, so the budget and gave_up live as long as any restart
  // may still run; the first start here takes nothing from the budget.
  auto watch = std::make_shared<BackendWatch>(
      BackendWatch{.state = std::move(state), .gave_up = std::move(gave_up), .budget = {}});
  spawn_detached([watch] {
    try {
      start_backend(*watch->state,
                    [watch](const BackendEnd& end) { restart_after_end(watch, end); });
    } catch (const std::exception& failure) {
      std::fprintf(stderr, "Backend launch failed: %s\n", failure.what());
    }
  });
}

BackendEnd forward_sidecar_output(const std::shared_ptr<ChildEventChannel>& events,
                                  const SidecarLogs& logs) {
  BackendEnd end;
  while (std::optional<ChildEvent> event = events->receive()) {
    switch (event->kind) {
      case ChildEvent::Kind::StandardOutputLine:
        append_log_line(logs.stdout_log, event->bytes);
        break;
      case ChildEvent::Kind::StandardErrorLine: {
        append_log_line(logs.stderr_log, event->bytes);
        std::string line = without_line_end(std::move(event->bytes));
        // Blank lines do not replace an earlier reason: after "port busy\n" and then "\n", the
        // reason stays "port busy".
        if (!line.empty()) end.last_error_line = std::move(line);
        break;
      }
      case ChildEvent::Kind::Failure:
        break;
      case ChildEvent::Kind::Terminated:
        // Read before the termination line goes in after it.
        if (end.last_error_line.empty())
          end.last_error_line = last_line_appended_since(logs.stderr_log, logs.stderr_start);
        append_log_line(logs.stderr_log, termination_line(event->termination));
        end.termination = event->termination;
        break;
    }
  }
  return end;
}

void finish_sidecar_output(std::chrono::milliseconds bound) {
  ForwardingTasks& tasks = forwarding_tasks();
  std::unique_lock lock(tasks.mutex);
  // Returns at the bound even while tasks still run; the predicate guards against spurious wakeups
  // and returns at once when the count is already 0.
  tasks.finished.wait_for(lock, bound, [&tasks] { return tasks.running == 0; });
}

void stop_backend(BackendState& state) {
  // The flag is set and the handle taken in one locked step, so a concurrent start either sees the
  // flag or has stored a handle that is taken here.
  std::unique_ptr<ChildHandle> taken;
  state.with_child([&taken](BackendSlot& slot) {
    slot.exit_requested = true;
    taken = std::move(slot.child);
  });
  // Outside the lock: the wait must not hold up a launch task that is storing its handle.
  if (taken) taken->stop(kBackendStopBound);
}

}  // namespace vellora::desktop
