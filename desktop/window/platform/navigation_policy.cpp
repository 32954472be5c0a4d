/*
 * Answers WebKit's policy decisions for the view. Navigations to http, https or file addresses
 * that match neither the page's origin nor the backend's are ignored. New windows are always
 * refused. A main-frame main resource from any origin other than the page's is downloaded instead
 * of displayed. Every other decision is left to WebKit.
 */
#include "window/platform/navigation_policy.h"

#include <string_view>

#include "config/app_config.h"
#include "launcher/platform/gobject_ptr.h"
#include "window/platform/uri_origin.h"

namespace vellora::desktop {
namespace {

// Other schemes, and addresses with no scheme that parses, are never refused here; their
// navigations are left to WebKit.
bool leaves_for_network_or_disk(const char* uri_text) {
  if (uri_text == nullptr) return false;
  GCharPtr scheme(g_uri_parse_scheme(uri_text));
  if (!scheme) return false;
  const std::string_view name(scheme.get());
  return name == "http" || name == "https" || name == "file";
}

}  // namespace

bool decide_navigation(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                       const std::string& page_origin) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      // Frames are held to the page's own sources by its policy, so this refuses only what
      // would leave the page.
      const std::string origin = navigation_origin(uri);
      // A backend address passes this check, but its main-frame response is then downloaded by the
      // response case unless it shares the page's origin.
      if (leaves_for_network_or_disk(uri) && origin != page_origin && origin != kBackendOrigin) {
        webkit_policy_decision_ignore(decision);
        return true;
      }
      return false;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      webkit_policy_decision_ignore(decision);
      return true;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
      auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      if (!webkit_response_policy_decision_is_main_frame_main_resource(response)) return false;
      const char* uri =
          webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
      if (navigation_origin(uri) == page_origin) return false;
      // Whatever else reaches the main frame is saved, never shown in the page's place.
      webkit_policy_decision_download(decision);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace vellora::desktop
