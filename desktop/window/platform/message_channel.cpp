/*
 * Connects the page to the command table. A content manager registers a script message handler
 * that expects replies and injects a shell script. Each message the handler receives is parsed as
 * JSON into an IncomingCall, whose resolve and reject answer the page's promise. Both answer
 * functions share one reply holder, so only the first answer counts, and a call dropped unanswered
 * still gets an error. The table, permissions and window are held by reference, and the channel's
 * own pointer is the signal's data, so the channel must outlive the content manager it hands out.
 */
#include "window/platform/message_channel.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace vellora::desktop {
namespace {

// The same name must appear in the signal detail, the registration and the shell script's
// `window.webkit.messageHandlers.vellora` lookup, or messages never reach receive.
constexpr const char* kMessageHandlerName = "vellora";
// Runs before the page's own scripts. WebKit rejects a reply's error as an Error object, and the
// page's side of the channel is promised the plain error text. And WebKit would let the page
// move, resize or close the top-level window, which only the user may do.
constexpr const char* kPageShellScript = R"js((() => {
  // On the handler's prototype: the handler object itself may be a new wrapper at every access.
  const handler = window.webkit && window.webkit.messageHandlers.vellora;
  if (handler) {
    const prototype = Object.getPrototypeOf(handler);
    const post = prototype.postMessage;
    Object.defineProperty(prototype, "postMessage", {
      value: function (message) {
        return post.call(this, message).catch((error) => {
          throw error !== null && typeof error === "object" && "message" in error
            ? error.message
            : error;
        });
      },
    });
  }
  for (const name of ["moveTo", "moveBy", "resizeTo", "resizeBy", "close"]) {
    Object.defineProperty(window, name, { value: () => undefined });
  }
})();)js";

}  // namespace

MessageChannel::MessageChannel(const CommandTable& commands, const PagePermissions& permissions,
                               PageWindow& window, std::function<std::string()> page_origin)
    : commands_(commands),
      permissions_(permissions),
      window_(window),
      page_origin_(std::move(page_origin)) {}

GObjectPtr<WebKitUserContentManager> MessageChannel::content_manager() {
  GObjectPtr<WebKitUserContentManager> manager(webkit_user_content_manager_new());
  const std::string signal =
      std::string("script-message-with-reply-received::") + kMessageHandlerName;
  // The detailed signal fires only for messages sent to this handler. Returning TRUE stops further
  // handlers for the message. receive keeps its own reference to the reply, so the reply can be
  // answered after this returns.
  g_signal_connect(manager.get(), signal.c_str(),
                   G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* message,
                                  WebKitScriptMessageReply* reply, gpointer data) -> gboolean {
                     static_cast<MessageChannel*>(data)->receive(message, reply);
                     return TRUE;
                   }),
                   this);
  // A null world name registers the handler in the default script world, the one the page's own
  // scripts run in.
  webkit_user_content_manager_register_script_message_handler_with_reply(
      manager.get(), kMessageHandlerName, nullptr);
  // Injected into the top frame only and at document start, so the patched postMessage and the
  // inert window methods exist before any page script runs. Frames get neither.
  WebKitUserScript* shell_script =
      webkit_user_script_new(kPageShellScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager.get(), shell_script);
  // The content manager keeps its own reference to the added script, so this one is dropped here.
  webkit_user_script_unref(shell_script);
  return manager;
}

void MessageChannel::receive(JSCValue* message, WebKitScriptMessageReply* raw_reply) {
  // Shared by resolve and reject, so the reply lives as long as any copy of either answer
  // function. It takes its own references to the reply and the script context so they outlive the
  // signal handler.
  struct Reply {
    Reply(WebKitScriptMessageReply* message_reply, JSCContext* context)
        : reply(webkit_script_message_reply_ref(message_reply)),
          script_context(add_reference(context)) {}
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;
    WebKitScriptMessageReply* reply;
    GObjectPtr<JSCContext> script_context;
    bool answered = false;
    // When the last answer function goes without either having been called, as when a handler
    // drops the call, the page still gets an error rather than a promise that never settles.
    ~Reply() {
      if (!answered)
        webkit_script_message_reply_return_error_message(reply, "command was not answered");
      webkit_script_message_reply_unref(reply);
    }
  };
  // The message's own context is kept so a result can later be built as a value in the page's
  // script context.
  auto reply = std::make_shared<Reply>(raw_reply, jsc_value_get_context(message));
  IncomingCall call;
  call.resolve = [reply](const nlohmann::json& result) {
    // A second answer, from either function, is ignored: the first one decides the promise.
    if (reply->answered) return;
    reply->answered = true;
    const std::string text = result.dump();
    // The result crosses as JSON text. It is dumped here and parsed back into a script value in
    // the page's context, so {"ok":true} arrives as a plain object.
    GObjectPtr<JSCValue> value(jsc_value_new_from_json(reply->script_context.get(), text.c_str()));
    webkit_script_message_reply_return_value(reply->reply, value.get());
  };
  call.reject = [reply](const std::string& error_text) {
    if (reply->answered) return;
    reply->answered = true;
    webkit_script_message_reply_return_error_message(reply->reply, error_text.c_str());
  };

  // A value with no JSON form gives null text. Parsing the empty text with exceptions off yields a
  // discarded value, which is not an object, so the call is rejected below.
  GCharPtr json_text(jsc_value_to_json(message, 0));
  nlohmann::json parsed = nlohmann::json::parse(json_text ? json_text.get() : "", nullptr,
                                                /*allow_exceptions=*/false);
  if (!parsed.is_object() || !parsed.contains("command") || !parsed["command"].is_string()) {
    call.reject("invalid command message: expected {command, args}");
    return;
  }
  call.command = parsed["command"].get<std::string>();
  // A missing `args` defaults to {}, and an explicit null is also taken as {}. Any other
  // non-object, such as an array, is rejected before dispatch.
  call.args = parsed.value("args", nlohmann::json::object());
  if (call.args.is_null()) call.args = nlohmann::json::object();
  if (!call.args.is_object()) {
    call.reject("invalid args for command `" + call.command + "`: expected an object");
    return;
  }
  // The origin is asked at each call, not at construction, so a view that has since navigated
  // elsewhere is checked by where it is now.
  dispatch_command(commands_, permissions_, page_origin_(), call, window_);
}

}  // namespace vellora::desktop
