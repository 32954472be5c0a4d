/*
 * Maps each command name the page may call onto a permission and a handler. The handler takes the
 * already-read arguments, the call to answer and the window. Only the window title is handled
 * here. The desktop commands are forwarded to DesktopCommands, which answers them later through
 * the moved call.
 */
#include "window/shell/command_table.h"

#include <utility>

namespace vellora::desktop {

CommandTable page_command_table(DesktopCommands& commands) {
  using enum CommandPermission;
  return {
      page_command<WindowTitleArguments>(
          "set_window_title", set_window_title,
          [](const WindowTitleArguments& args, IncomingCall& call, PageWindow& window) {
            // The window title is set and answered with null in the same step, so the page's
            // promise settles at once.
            window.set_title(args.title);
            call.resolve(nullptr);
          }),
      page_command<SaveFileArguments>(
          "select_save_file", desktop_commands,
          [&commands](SaveFileArguments args, IncomingCall& call, PageWindow&) {
            commands.select_save_file(std::move(args), std::move(call));
          }),
      page_command<NoArguments>("select_folder", desktop_commands,
                                [&commands](NoArguments, IncomingCall& call, PageWindow&) {
                                  commands.select_folder(std::move(call));
                                }),
      page_command<CopyExportArguments>(
          "copy_export_to", desktop_commands,
          [&commands](CopyExportArguments args, IncomingCall& call, PageWindow&) {
            commands.copy_export_to(std::move(args), std::move(call));
          }),
      page_command<OpenPathArguments>(
          "open_path", desktop_commands,
          [&commands](OpenPathArguments args, IncomingCall& call, PageWindow&) {
            commands.open_path(std::move(args), std::move(call));
          }),
  };
}

}  // namespace vellora::desktop
