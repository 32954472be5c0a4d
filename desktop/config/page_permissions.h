#pragma once
// Which commands the page may invoke, from which window and which origin.
//
// The page reaches this shell only through its command channel. Of the web-view framework's own
// commands it is granted setting the window title; none that creates, moves, resizes or closes a
// window, touches files or starts a program exists on the channel at all. The application's own
// commands are the desktop commands. Every command is bound to the main window and the page's
// own origin.
#include <string>
#include <string_view>
#include <vector>

namespace vellora::desktop {

inline constexpr std::string_view kSetWindowTitleCommand = "set_window_title";
inline constexpr std::string_view kSelectSaveFileCommand = "select_save_file";
inline constexpr std::string_view kSelectFolderCommand = "select_folder";
inline constexpr std::string_view kCopyExportToCommand = "copy_export_to";
inline constexpr std::string_view kOpenPathCommand = "open_path";

struct PagePermissions {
  std::vector<std::string> framework_commands;    // answered by the framework itself
  std::vector<std::string> application_commands;  // answered by the desktop shell
  std::string window_label;
  std::string origin;

  bool is_framework_command(std::string_view name) const;
  bool is_application_command(std::string_view name) const;
  // True when `name` is a known command and the call comes from the bound window and origin.
  bool allows(std::string_view name, std::string_view calling_window,
              std::string_view calling_origin) const;
};

PagePermissions page_permissions(std::string origin);

}  // namespace vellora::desktop
