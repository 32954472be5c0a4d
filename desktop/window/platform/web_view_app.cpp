#include "platform/web_view_app.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>
#include <optional>

#include "config/app_config.h"
#include "platform/close_signals.h"
#include "platform/gobject_ptr.h"

namespace vellora::desktop {
namespace {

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
// The page's promise to finish its pending saves; the window asks for it before it closes and
// waits no longer than the bound. A page without it, or one whose flush fails, closes at once.
constexpr const char* kPageFlushScript = R"js(
if (typeof window.velloraFlushPendingSaves !== "function") return false;
await window.velloraFlushPendingSaves();
return true;)js";
constexpr std::chrono::milliseconds kPageFlushBound{3000};
constexpr const char* kPageHost = "localhost";
constexpr std::string_view kBlobScheme = "blob:";
constexpr const char* kIndexKey = "/index.html";
constexpr const char* kNotFoundText = "Not found";
constexpr int kHttpOk = 200;
constexpr int kHttpNotFound = 404;

struct SoupHeadersFree {
  void operator()(SoupMessageHeaders* headers) const { soup_message_headers_unref(headers); }
};

struct GUriUnref {
  void operator()(GUri* uri) const { g_uri_unref(uri); }
};

// "scheme://host[:port]" of a URI; empty when it has none.
std::string origin_of(const char* uri_text) {
  if (uri_text == nullptr) return {};
  std::unique_ptr<GUri, GUriUnref> uri(g_uri_parse(uri_text, G_URI_FLAGS_NONE, nullptr));
  if (!uri || g_uri_get_host(uri.get()) == nullptr) return {};
  std::string origin = std::string(g_uri_get_scheme(uri.get())) + "://" + g_uri_get_host(uri.get());
  if (g_uri_get_port(uri.get()) != -1) origin += ":" + std::to_string(g_uri_get_port(uri.get()));
  return origin;
}

// The origin a navigation lands in: a blob URL's is that of the URL inside it.
std::string navigation_origin(const char* uri_text) {
  if (uri_text == nullptr) return {};
  const std::string_view uri(uri_text);
  if (uri.starts_with(kBlobScheme))
    return origin_of(std::string(uri.substr(kBlobScheme.size())).c_str());
  return origin_of(uri_text);
}

bool leaves_for_network_or_disk(const char* uri_text) {
  if (uri_text == nullptr) return false;
  GCharPtr scheme(g_uri_parse_scheme(uri_text));
  if (!scheme) return false;
  const std::string_view name(scheme.get());
  return name == "http" || name == "https" || name == "file";
}

std::string host_of(const char* uri_text) {
  std::unique_ptr<GUri, GUriUnref> uri(g_uri_parse(uri_text, G_URI_FLAGS_NONE, nullptr));
  if (!uri || g_uri_get_host(uri.get()) == nullptr) return {};
  return g_uri_get_host(uri.get());
}

}  // namespace

struct WebViewApp::State : PageWindow {
  State(AppContext app_context, AppHooks app_hooks, AppOptions app_options)
      : context(std::move(app_context)), hooks(std::move(app_hooks)), options(app_options) {}

  AppContext context;
  AppHooks hooks;
  AppOptions options;
  GObjectPtr<GtkApplication> application;
  GObjectPtr<GdkPixbuf> icon;
  GObjectPtr<WebKitWebContext> web_context;
  GObjectPtr<WebKitUserContentManager> content_manager;
  GtkWidget* window = nullptr;  // owned by GTK from creation to destruction
  GtkWidget* web_view = nullptr;
  // The web view as the page-event senders see it: only ever read and cleared on the main
  // thread, so a sender that outlives the window finds it empty.
  std::shared_ptr<WebKitWebView*> page_view = std::make_shared<WebKitWebView*>(nullptr);
  bool closing = false;
  GObjectPtr<GCancellable> flush_cancellable;
  guint flush_timer = 0;
  bool exit_requested = false;
  int exit_code = 0;

  // ---- Serving ------------------------------------------------------------------------------

  void finish_with(WebKitURISchemeRequest* request, int status, const std::string& content_type,
                   const std::string& bytes, const std::vector<std::string>* inline_hashes) {
    const gsize size = bytes.size();
    GBytesPtr body(g_bytes_new(bytes.data(), size));
    GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(body.get()));
    GObjectPtr<WebKitURISchemeResponse> response(
        webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(size)));
    webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(status), nullptr);
    webkit_uri_scheme_response_set_content_type(response.get(), content_type.c_str());
    // The header set replaces the response's own, so it carries the content type too.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_replace(headers, "Content-Type", content_type.c_str());
    if (inline_hashes != nullptr) {
      const std::string policy = csp_header(context.policy, context.script_hashes, *inline_hashes);
      soup_message_headers_append(headers, "Content-Security-Policy", policy.c_str());
    }
    soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
    webkit_uri_scheme_request_finish_with_response(request, response.get());
  }

  void serve(WebKitURISchemeRequest* request) {
    std::string key = webkit_uri_scheme_request_get_path(request);
    if (key.empty() || key == "/") key = kIndexKey;
    std::optional<ServedAsset> asset;
    if (host_of(webkit_uri_scheme_request_get_uri(request)) == kPageHost) {
      try {
        asset = context.assets.serve(key);
      } catch (const std::exception& failure) {
        GErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, failure.what()));
        webkit_uri_scheme_request_finish_error(request, error.get());
        return;
      }
    }
    if (!asset) {
      finish_with(request, kHttpNotFound, "text/plain", kNotFoundText, nullptr);
      return;
    }
    finish_with(request, kHttpOk, asset->content_type, asset->bytes, &asset->inline_script_hashes);
  }

  // ---- Commands -----------------------------------------------------------------------------

  void receive(JSCValue* message, WebKitScriptMessageReply* raw_reply) {
    struct Reply {
      Reply(WebKitScriptMessageReply* message_reply, JSCContext* context)
          : reply(webkit_script_message_reply_ref(message_reply)),
            script_context(add_reference(context)) {}
      Reply(const Reply&) = delete;
      Reply& operator=(const Reply&) = delete;
      WebKitScriptMessageReply* reply;
      GObjectPtr<JSCContext> script_context;
      bool answered = false;
      ~Reply() {
        if (!answered)
          webkit_script_message_reply_return_error_message(reply, "command was not answered");
        webkit_script_message_reply_unref(reply);
      }
    };
    auto reply = std::make_shared<Reply>(raw_reply, jsc_value_get_context(message));
    IncomingCall call;
    call.resolve = [reply](const nlohmann::json& result) {
      if (reply->answered) return;
      reply->answered = true;
      const std::string text = result.dump();
      GObjectPtr<JSCValue> value(
          jsc_value_new_from_json(reply->script_context.get(), text.c_str()));
      webkit_script_message_reply_return_value(reply->reply, value.get());
    };
    call.reject = [reply](const std::string& error_text) {
      if (reply->answered) return;
      reply->answered = true;
      webkit_script_message_reply_return_error_message(reply->reply, error_text.c_str());
    };

    GCharPtr json_text(jsc_value_to_json(message, 0));
    nlohmann::json parsed = nlohmann::json::parse(json_text ? json_text.get() : "", nullptr,
                                                  /*allow_exceptions=*/false);
    if (!parsed.is_object() || !parsed.contains("command") || !parsed["command"].is_string()) {
      call.reject("invalid command message: expected {command, args}");
      return;
    }
    call.command = parsed["command"].get<std::string>();
    call.args = parsed.value("args", nlohmann::json::object());
    if (call.args.is_null()) call.args = nlohmann::json::object();
    if (!call.args.is_object()) {
      call.reject("invalid args for command `" + call.command + "`: expected an object");
      return;
    }

    // The origin of the page the view shows now: a page that came from anywhere else is
    // granted nothing.
    const std::string origin = origin_of(webkit_web_view_get_uri(WEBKIT_WEB_VIEW(web_view)));
    dispatch_command(hooks.commands, context.permissions, origin, call, *this);
  }

  void set_title(const std::string& title) override {
    gtk_window_set_title(GTK_WINDOW(window), title.c_str());
  }

  // ---- Window -------------------------------------------------------------------------------

  void request_exit() {
    if (exit_requested) return;
    exit_requested = true;
    if (hooks.on_run_event) hooks.on_run_event(RunEvent::ExitRequested);
  }

  // Every close (the window's close button, a termination signal, a driving session) first
  // lets the page finish its pending saves, within a bound, and only then asks for the exit.
  void close_window() {
    if (closing) return;
    closing = true;
    if (web_view == nullptr) {
      finish_close();
      return;
    }
    flush_cancellable.reset(g_cancellable_new());
    flush_timer = g_timeout_add(
        static_cast<guint>(kPageFlushBound.count()),
        +[](gpointer data) -> gboolean {
          auto* state = static_cast<State*>(data);
          state->flush_timer = 0;
          state->finish_close();
          return G_SOURCE_REMOVE;
        },
        this);
    webkit_web_view_call_async_javascript_function(
        WEBKIT_WEB_VIEW(web_view), kPageFlushScript, -1, nullptr, nullptr, nullptr,
        flush_cancellable.get(),
        +[](GObject* view, GAsyncResult* result, gpointer data) {
          GError* raw_error = nullptr;
          GObjectPtr<JSCValue> value(webkit_web_view_call_async_javascript_function_finish(
              WEBKIT_WEB_VIEW(view), result, &raw_error));
          GErrorPtr error(raw_error);
          // A cancelled flush means the close went on without it.
          if (error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
          static_cast<State*>(data)->finish_close();
        },
        this);
  }

  void finish_close() {
    if (flush_timer != 0) g_source_remove(flush_timer);
    flush_timer = 0;
    if (flush_cancellable) g_cancellable_cancel(flush_cancellable.get());
    // Out of sight at once; the backend's orderly stop may take a moment.
    if (window != nullptr) gtk_widget_hide(window);
    request_exit();
    if (window != nullptr) gtk_widget_destroy(window);
  }

  // ---- Navigation ---------------------------------------------------------------------------

  // The main frame keeps the page: it navigates nowhere off its origin (a link, a dropped
  // file), and opens no new windows. The backend's own addresses still serve its downloads.
  bool decide(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) {
    switch (type) {
      case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
        WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        // Frames are held to the page's own sources by its policy, so this refuses only what
        // would leave the page.
        const std::string origin = navigation_origin(uri);
        if (leaves_for_network_or_disk(uri) && origin != context.page.origin &&
            origin != kBackendOrigin) {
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
        if (navigation_origin(uri) == context.page.origin) return false;
        // Whatever else reaches the main frame is saved, never shown in the page's place.
        webkit_policy_decision_download(decision);
        return true;
      }
      default:
        return false;
    }
  }

  PageEventSender page_event_sender() const {
    return [view = page_view](const std::string& event_name) {
      struct Dispatch {
        std::shared_ptr<WebKitWebView*> view;
        std::string script;
      };
      const std::string script =
          "window.dispatchEvent(new CustomEvent(" + nlohmann::json(event_name).dump() + "));";
      g_main_context_invoke_full(
          nullptr, G_PRIORITY_DEFAULT,
          +[](gpointer data) -> gboolean {
            const auto* dispatch = static_cast<const Dispatch*>(data);
            if (*dispatch->view != nullptr)
              webkit_web_view_evaluate_javascript(*dispatch->view, dispatch->script.c_str(), -1,
                                                  nullptr, nullptr, nullptr, nullptr, nullptr);
            return G_SOURCE_REMOVE;
          },
          std::make_unique<Dispatch>(Dispatch{view, script}).release(),
          +[](gpointer data) { std::unique_ptr<Dispatch>(static_cast<Dispatch*>(data)); });
    };
  }

  void create_web_context() {
    web_context.reset(webkit_web_context_new());
    // One page from memory, no navigation: a memory cache would only keep what the page let go,
    // such as the splash animation's decoded frames after the splash.
    webkit_web_context_set_cache_model(web_context.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    webkit_web_context_register_uri_scheme(
        web_context.get(), std::string(kPageScheme).c_str(),
        [](WebKitURISchemeRequest* request, gpointer data) {
          static_cast<State*>(data)->serve(request);
        },
        this, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context.get());
    // Secure so that the page is a secure context; CORS-enabled so that its requests to the
    // backend carry Origin: vellora://localhost.
    webkit_security_manager_register_uri_scheme_as_secure(security,
                                                          std::string(kPageScheme).c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security,
                                                                std::string(kPageScheme).c_str());
    if (options.automation) {
      webkit_web_context_set_automation_allowed(web_context.get(), TRUE);
      g_signal_connect(
          web_context.get(), "automation-started",
          G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
            static_cast<State*>(data)->drive(session);
          }),
          this);
    }
  }

  void drive(WebKitAutomationSession* session) {
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, context.package.package_name.c_str());
    const SemanticVersion& version = context.package.version;
    webkit_application_info_set_version(info, version.major, version.minor, version.patch);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view",
                     G_CALLBACK(+[](WebKitAutomationSession*, gpointer data) -> WebKitWebView* {
                       return WEBKIT_WEB_VIEW(static_cast<State*>(data)->web_view);
                     }),
                     this);
  }

  void create_content_manager() {
    content_manager.reset(webkit_user_content_manager_new());
    const std::string signal =
        std::string("script-message-with-reply-received::") + kMessageHandlerName;
    g_signal_connect(content_manager.get(), signal.c_str(),
                     G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* message,
                                    WebKitScriptMessageReply* reply, gpointer data) -> gboolean {
                       static_cast<State*>(data)->receive(message, reply);
                       return TRUE;
                     }),
                     this);
    webkit_user_content_manager_register_script_message_handler_with_reply(
        content_manager.get(), kMessageHandlerName, nullptr);
    WebKitUserScript* shell_script =
        webkit_user_script_new(kPageShellScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content_manager.get(), shell_script);
    webkit_user_script_unref(shell_script);
  }

  void create_window() {
    create_web_context();
    create_content_manager();
    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_enable_developer_extras(settings, !context.page.embedded);
    // Forms and a splash need no GPU compositing: with it, the page process keeps GL layers and
    // their buffers (about 90 MiB where GL is software, as under Xvfb) that a bare page never has.
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    web_view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context.get(),
                                       "user-content-manager", content_manager.get(), "settings",
                                       settings, "is-controlled-by-automation",
                                       options.automation ? TRUE : FALSE, nullptr));
    g_object_unref(settings);
    // The page cannot close its window; only a driving WebDriver session closes it this way.
    g_signal_connect(web_view, "close", G_CALLBACK(+[](WebKitWebView*, gpointer data) {
                       auto* state = static_cast<State*>(data);
                       if (state->options.automation) state->close_window();
                     }),
                     this);

    window = gtk_application_window_new(application.get());
    GtkWindow* gtk_window = GTK_WINDOW(window);
    gtk_window_set_title(gtk_window, context.window.title.c_str());
    gtk_window_set_default_size(gtk_window, context.window.width, context.window.height);
    // The size request keeps GTK from allocating less; the hint tells the window manager.
    gtk_widget_set_size_request(web_view, context.window.min_width, context.window.min_height);
    GdkGeometry minimum{};
    minimum.min_width = context.window.min_width;
    minimum.min_height = context.window.min_height;
    gtk_window_set_geometry_hints(gtk_window, nullptr, &minimum, GDK_HINT_MIN_SIZE);
    gtk_window_set_icon(gtk_window, icon.get());
    g_signal_connect(web_view, "decide-policy",
                     G_CALLBACK(+[](WebKitWebView*, WebKitPolicyDecision* decision,
                                    WebKitPolicyDecisionType type, gpointer data) -> gboolean {
                       return static_cast<State*>(data)->decide(decision, type) ? TRUE : FALSE;
                     }),
                     this);
    // The window goes once the page has finished its saves (close_window destroys it).
    g_signal_connect(window, "delete-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
                       static_cast<State*>(data)->close_window();
                       return TRUE;
                     }),
                     this);
    g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                       auto* state = static_cast<State*>(data);
                       state->window = nullptr;
                       state->web_view = nullptr;
                       *state->page_view = nullptr;
                     }),
                     this);
    *page_view = WEBKIT_WEB_VIEW(web_view);
    gtk_container_add(GTK_CONTAINER(window), web_view);
    gtk_widget_show_all(window);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(web_view), context.page.start_url.c_str());
  }

  // A close asked for before the loop ran (a held signal raised again) leaves no window behind.
  void activate() {
    if (!closing) create_window();
  }

  bool run_setup() {
    try {
      if (hooks.setup) hooks.setup(page_event_sender());
      return true;
    } catch (const std::exception& failure) {
      std::fprintf(stderr, "error while running the application: %s\n", failure.what());
      return false;
    }
  }
};

WebViewApp::WebViewApp(std::unique_ptr<State> state) : state_(std::move(state)) {}

WebViewApp::~WebViewApp() = default;

std::unique_ptr<WebViewApp> WebViewApp::build(AppContext context, AppHooks hooks,
                                              AppOptions options) {
  if (!gtk_init_check(nullptr, nullptr))
    throw AppBuildError("No display could be opened for the window.");
  if (context.page.embedded && context.assets.find(kIndexKey) == nullptr)
    throw AppBuildError("The embedded web assets hold no page " + std::string(kIndexKey) + ".");
  const std::size_t icon_bytes =
      static_cast<std::size_t>(kWindowIconSize) * kWindowIconSize * kWindowIconBytesPerPixel;
  if (context.window_icon_rgba.size() != icon_bytes)
    throw AppBuildError("The window icon is not " + std::to_string(kWindowIconSize) + " x " +
                        std::to_string(kWindowIconSize) + " RGBA pixels.");

  auto state = std::make_unique<State>(std::move(context), std::move(hooks), options);
  GBytesPtr pixels(g_bytes_new_static(state->context.window_icon_rgba.data(),
                                      state->context.window_icon_rgba.size()));
  state->icon.reset(gdk_pixbuf_new_from_bytes(pixels.get(), GDK_COLORSPACE_RGB, TRUE, 8,
                                              kWindowIconSize, kWindowIconSize,
                                              kWindowIconSize * kWindowIconBytesPerPixel));
  // Non-unique: every start opens its own window, a second copy included.
  state->application.reset(
      gtk_application_new(state->context.identifier.c_str(), G_APPLICATION_NON_UNIQUE));
  State* raw = state.get();
  g_signal_connect(
      state->application.get(), "activate",
      G_CALLBACK(+[](GApplication*, gpointer data) { static_cast<State*>(data)->activate(); }),
      raw);
  // A termination request is the desktop's way of closing the window.
  for (int signal_number : kCloseSignals) {
    g_unix_signal_add(
        signal_number,
        +[](gpointer data) -> gboolean {
          static_cast<State*>(data)->close_window();
          return G_SOURCE_REMOVE;
        },
        raw);
  }
  return std::make_unique<WebViewApp>(std::move(state));
}

int WebViewApp::run() {
  if (!state_->run_setup()) return kFrameworkFailureExitCode;
  const int loop_code = g_application_run(G_APPLICATION(state_->application.get()), 0, nullptr);
  return state_->exit_code != 0 ? state_->exit_code : loop_code;
}

}  // namespace vellora::desktop
