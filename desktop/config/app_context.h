/*
 * Gathers into one value everything build_app_context collects for the window. script_hashes,
 * window_icon_rgba and assets are views into the embedded table's data, not copies of it.
 */
#pragma once
// Everything the window needs, built once before it exists.
#include <span>
#include <string_view>
#include <vector>

#include "config/app_config.h"
#include "config/content_security_policy.h"
#include "config/embedded_assets.h"
#include "config/page_permissions.h"

namespace vellora::desktop {

struct AppContext {
  std::string product_name;
  std::string identifier;
  WindowConfig window;
  PageSource page;
  std::vector<CspDirective> policy;
  std::span<const std::string_view> script_hashes;
  PagePermissions permissions;
  PackageInfo package;
  std::string_view window_icon_rgba;
  EmbeddedAssets assets;
};

AppContext build_app_context();

}  // namespace vellora::desktop
