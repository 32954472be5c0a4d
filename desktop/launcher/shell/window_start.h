#pragma once
// The seam between the program's first part, which links no toolkit so that the backend starts
// before GTK and WebKit are loaded, and the window part, a module loaded from beside the program
// while the backend starts. The backend's handle, its watch and its logs stay with the first part;
// the window reaches them only through what it is handed here.
#include <functional>
#include <optional>
#include <string>

#include "launcher/platform/app_options.h"

namespace vellora::desktop {

// Why the backend ended and is not started again.
struct BackendGiveUp {
  // The backend's own line on standard error when its start failed (it ended with the
  // start-failure status); std::nullopt when it kept ending and the restart bound was spent.
  std::optional<std::string> start_failure;
};

struct WindowStart {
  AppOptions options;
  // Marks the exit as asked for and stops the backend (its orderly stop, then the kill).
  std::function<void()> stop_backend;
  // Waits, within a bound, until the stopped backend's end is in the sidecar log.
  std::function<void()> finish_backend_output;
  // Called once the window's own close handlers are in place, or before the program ends with
  // no window: a close the desktop asked for meanwhile (a signal) is asked for again, of
  // whatever handles it then.
  std::function<void()> release_close_signals;
  // Hands over how to tell the window that the backend ended and is not started again; a give-up
  // that came before the hand-over is told at once. The listener may run on any thread.
  std::function<void(std::function<void(const BackendGiveUp&)>)> on_backend_given_up;
};

// A start-up that cannot go on (its folders, its window) ends the program with this code.
inline constexpr int kStartupFailureExitCode = 101;

// The window part's entry: runs the window until it closes and answers the exit code.
using WindowEntry = int (*)(const WindowStart& start);
inline constexpr const char* kWindowEntryName = "vellora_window_main";

}  // namespace vellora::desktop
