#include "config/page_permissions.h"

#include <algorithm>

#include "config/app_config.h"

namespace vellora::desktop {
namespace {

bool contains(const std::vector<std::string>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

bool PagePermissions::is_framework_command(std::string_view name) const {
  return contains(framework_commands, name);
}

bool PagePermissions::is_application_command(std::string_view name) const {
  return contains(application_commands, name);
}

bool PagePermissions::allows(std::string_view name, std::string_view calling_window,
                             std::string_view calling_origin) const {
  return (is_framework_command(name) || is_application_command(name)) &&
         calling_window == window_label && calling_origin == origin;
}

PagePermissions page_permissions(std::string origin) {
  return {
      .framework_commands = {std::string(kSetWindowTitleCommand)},
      .application_commands = {std::string(kSelectSaveFileCommand),
                               std::string(kSelectFolderCommand), std::string(kCopyExportToCommand),
                               std::string(kOpenPathCommand)},
      .window_label = std::string(kMainWindowLabel),
      .origin = std::move(origin)};
}

}  // namespace vellora::desktop
