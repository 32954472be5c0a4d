#pragma once
// The channel between the page and the desktop: the page's commands arrive as script messages
// with a reply (`postMessage` answers a promise) and are dispatched through the command table
// under the page's permissions (the desktop's own events for the page travel through
// window_link.h).
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

#include "config/page_permissions.h"
#include "launcher/platform/gobject_ptr.h"
#include "window/platform/page_commands.h"

namespace vellora::desktop {

class MessageChannel {
 public:
  // `page_origin` answers the origin of the page the view shows at the time of a call: a page
  // that came from anywhere else is granted nothing. The table, the permissions and the window
  // outlive the channel.
  MessageChannel(const CommandTable& commands, const PagePermissions& permissions,
                 PageWindow& window, std::function<std::string()> page_origin);
  MessageChannel(const MessageChannel&) = delete;
  MessageChannel& operator=(const MessageChannel&) = delete;

  // A content manager whose pages carry this channel's handler and the page shell script that
  // runs before the page's own scripts.
  GObjectPtr<WebKitUserContentManager> content_manager();

 private:
  void receive(JSCValue* message, WebKitScriptMessageReply* raw_reply);

  const CommandTable& commands_;
  const PagePermissions& permissions_;
  PageWindow& window_;
  std::function<std::string()> page_origin_;
};

}  // namespace vellora::desktop
