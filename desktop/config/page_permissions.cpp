#include "config/page_permissions.h"

#include <algorithm>

namespace vellora::desktop {

bool PagePermissions::allows(CommandPermission needed, std::string_view calling_origin) const {
  // An empty origin is a page that has none (about:blank, a failed load): never the page's own.
  return !calling_origin.empty() && calling_origin == origin &&
         std::find(granted.begin(), granted.end(), needed) != granted.end();
}

PagePermissions page_permissions(std::string origin) {
  return {.origin = std::move(origin),
          .granted = {CommandPermission::set_window_title, CommandPermission::desktop_commands}};
}

}  // namespace vellora::desktop
