#pragma once
// The page's own scheme (vellora://localhost): serves the embedded assets with their content
// type, the page's security policy and nosniff, and nothing for any other host.
#include <webkit2/webkit2.h>

#include "config/app_context.h"

namespace vellora::desktop {

// The asset the scheme serves for the page's root.
inline constexpr const char* kPageIndexKey = "/index.html";

// Registers the scheme on `web_context`, secure (so the page is a secure context) and
// CORS-enabled (so its requests to the backend carry its origin). `context` outlives the
// web context.
void register_page_scheme(WebKitWebContext* web_context, const AppContext& context);

}  // namespace vellora::desktop
