#pragma once
// The web view keeps its page: the main frame navigates nowhere off the page's origin (a link,
// a dropped file), no new window opens, and whatever else reaches the main frame is saved, never
// shown in the page's place. The backend's own addresses still serve its downloads.
#include <webkit2/webkit2.h>

#include <string>

namespace vellora::desktop {

// Decides one of the view's policy decisions for a page of `page_origin`; false leaves it to
// WebKit's default.
bool decide_navigation(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                       const std::string& page_origin);

}  // namespace vellora::desktop
