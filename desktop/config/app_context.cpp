/*
 * Assembles the window's AppContext from the page source, policy, permissions, package data and
 * embedded table.
 */
#include "config/app_context.h"

namespace vellora::desktop {

AppContext build_app_context() {
  PageSource page = configured_page_source();
  // Read before page is moved into the result; the permissions go to whichever origin this program
  // form serves from.
  PagePermissions permissions = page_permissions(page.origin);
  return {.product_name = std::string(kProductName),
          .identifier = std::string(kIdentifier),
          .window = main_window_config(),
          .page = std::move(page),
          .policy = content_security_policy(),
          .script_hashes = embedded_script_hashes(),
          .permissions = std::move(permissions),
          .package = package_info(),
          .window_icon_rgba = kWindowIconRgba,
          .assets = EmbeddedAssets(embedded_asset_records())};
}

}  // namespace vellora::desktop
