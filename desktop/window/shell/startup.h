#pragma once
// The window part's whole lifetime: context, application, the event loop, and the backend's stop
// when the application is asked to exit. The backend was launched before the toolkit loaded.
#include <functional>
#include <string>

#include "launcher/shell/window_start.h"
#include "window/platform/file_dialogs.h"

namespace vellora::desktop {

// Opens the startup error box over the open window, on the main thread. The shipped program's is
// open_error_box (message_box.h); tests hand one that also records what it shows.
using ErrorBoxOpener = std::function<void(const std::string& caption, const std::string& text)>;

// Answers the process's exit code.
int run(FileDialogs& dialogs, const ErrorBoxOpener& open_error_box, const WindowStart& start);

}  // namespace vellora::desktop
