#pragma once
// What the page may ask of the desktop program. Every command names the permission it needs
// (shell/command_table.h); only the page's own origin is granted any, so a page from anywhere
// else that ends up in the view can invoke nothing. No command that creates, moves, resizes or
// closes a window, or starts a program, exists on the channel at all.
#include <string>
#include <string_view>
#include <vector>

namespace vellora::desktop {

enum class CommandPermission {
  set_window_title,  // the one window command the page is granted
  desktop_commands,  // the application's own: dialogs, copying an export, opening a file
};

struct PagePermissions {
  std::string origin;  // the page's own origin, the only one granted anything
  std::vector<CommandPermission> granted;

  // True when a call from `calling_origin` holds `needed`.
  bool allows(CommandPermission needed, std::string_view calling_origin) const;
};

PagePermissions page_permissions(std::string origin);

}  // namespace vellora::desktop
