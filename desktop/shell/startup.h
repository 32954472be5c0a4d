#pragma once
// The desktop program's whole lifetime: context, application, the backend's launch while the
// window is built, the event loop, and the backend's stop when the application is asked to exit.
#include "platform/file_dialogs.h"
#include "platform/web_view_app.h"

namespace vellora::desktop {

inline constexpr int kStartupFailureExitCode = 101;

// Answers the process's exit code.
int run(FileDialogs& dialogs, AppOptions options);

}  // namespace vellora::desktop
