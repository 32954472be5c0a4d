#pragma once
// The one table of the commands the page may invoke: the window title and the four desktop
// commands. The page's bridge (web-ui/src/api/desktopBridge.ts) calls them by these names.
#include "window/platform/page_commands.h"
#include "window/shell/desktop_commands.h"

namespace vellora::desktop {

CommandTable page_command_table(DesktopCommands& commands);

}  // namespace vellora::desktop
