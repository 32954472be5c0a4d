#pragma once
// The window part's whole lifetime: context, application, the event loop, and the backend's stop
// when the application is asked to exit. The backend was launched before the toolkit loaded.
#include "launcher/shell/window_start.h"
#include "window/platform/file_dialogs.h"

namespace vellora::desktop {

// Answers the process's exit code.
int run(FileDialogs& dialogs, const WindowStart& start);

}  // namespace vellora::desktop
