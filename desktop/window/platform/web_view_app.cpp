#include "window/platform/web_view_app.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "config/app_config.h"
#include "launcher/platform/close_signals.h"
#include "launcher/platform/gobject_ptr.h"
#include "window/platform/navigation_policy.h"
#include "window/platform/page_scheme.h"
#include "window/platform/uri_origin.h"

namespace vellora::desktop {
namespace {

// The page's promise to finish its pending saves; the window asks for it before it closes and
// waits no longer than the bound. A page without it, or one whose flush fails, closes at once.
// WebKit hands the page one key at a time and keeps the rest, while this call reaches the page at
// once: the page flushes only once the marker key, sent behind them, has come through.
constexpr const char* kPageFlushScript = R"js(
if (typeof window.velloraFlushPendingSaves !== "function") return false;
await window.velloraFlushPendingSaves({ afterKey });
return true;)js";
constexpr const char* kPageFlushMarkerArgument = "afterKey";
// A key no common keyboard has, and its name as the page reads it.
constexpr guint kInputMarkerKeyval = GDK_KEY_F20;
constexpr const char* kInputMarkerKeyName = "F20";
constexpr std::chrono::milliseconds kPageFlushBound{3000};

struct GdkEventFree {
  void operator()(GdkEvent* event) const { gdk_event_free(event); }
};
using GdkEventPtr = std::unique_ptr<GdkEvent, GdkEventFree>;

struct GVariantUnref {
  void operator()(GVariant* value) const { g_variant_unref(value); }
};
using GVariantPtr = std::unique_ptr<GVariant, GVariantUnref>;

}  // namespace

struct WebViewApp::State : PageWindow {
  State(AppContext app_context, AppHooks app_hooks, AppOptions app_options)
      : context(std::move(app_context)),
        hooks(std::move(app_hooks)),
        options(app_options),
        channel(hooks.commands, context.permissions, *this,
                [this] { return origin_of(webkit_web_view_get_uri(WEBKIT_WEB_VIEW(web_view))); }) {}

  AppContext context;
  AppHooks hooks;
  AppOptions options;
  MessageChannel channel;
  GObjectPtr<GtkApplication> application;
  GObjectPtr<GdkPixbuf> icon;
  GObjectPtr<WebKitWebContext> web_context;
  GObjectPtr<WebKitUserContentManager> content_manager;
  GtkWidget* window = nullptr;  // owned by GTK from creation to destruction
  GtkWidget* web_view = nullptr;
  WindowLink link;
  bool closing = false;
  GObjectPtr<GCancellable> flush_cancellable;
  guint flush_timer = 0;
  bool exit_requested = false;
  int exit_code = 0;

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
    GVariantDict arguments;
    g_variant_dict_init(&arguments, nullptr);
    g_variant_dict_insert(&arguments, kPageFlushMarkerArgument, "s", kInputMarkerKeyName);
    const GVariantPtr flush_arguments(g_variant_ref_sink(g_variant_dict_end(&arguments)));
    webkit_web_view_call_async_javascript_function(
        WEBKIT_WEB_VIEW(web_view), kPageFlushScript, -1, flush_arguments.get(), nullptr, nullptr,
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
    // After the call: it is sent to the page at once, so the page listens before the marker comes.
    send_input_marker();
  }

  // The marker goes the way of typed keys, so WebKit hands it to the page after every key the
  // window received before it.
  void send_input_marker() {
    GdkWindow* target = gtk_widget_get_window(web_view);
    if (target == nullptr) return;
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(web_view));
    GdkDevice* keyboard = seat != nullptr ? gdk_seat_get_keyboard(seat) : nullptr;
    for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
      GdkEventPtr event(gdk_event_new(type));
      GdkEventKey& key = event->key;
      key.window = GDK_WINDOW(g_object_ref(target));
      key.send_event = TRUE;
      key.time = GDK_CURRENT_TIME;
      key.keyval = kInputMarkerKeyval;
      if (keyboard != nullptr) gdk_event_set_device(event.get(), keyboard);
      gtk_widget_event(web_view, event.get());
    }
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

  void create_web_context() {
    web_context.reset(webkit_web_context_new());
    // One page from memory, no navigation: a memory cache would only keep what the page let go,
    // such as the splash animation's decoded frames after the splash.
    webkit_web_context_set_cache_model(web_context.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    register_page_scheme(web_context.get(), context);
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

  void create_window() {
    create_web_context();
    content_manager = channel.content_manager();
    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_enable_developer_extras(settings, !context.page.embedded);
    // The page writes its faults (a screen's error boundary) to its console, which WebKit would
    // keep to itself; on the program's standard output they reach the desktop's log.
    webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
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
                       auto* state = static_cast<State*>(data);
                       return decide_navigation(decision, type, state->context.page.origin) ? TRUE
                                                                                            : FALSE;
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
                       state->link.window_gone();
                     }),
                     this);
    g_signal_connect(web_view, "load-changed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent load_event, gpointer data) {
                       if (load_event == WEBKIT_LOAD_FINISHED)
                         static_cast<State*>(data)->link.page_loaded();
                     }),
                     this);
    gtk_container_add(GTK_CONTAINER(window), web_view);
    gtk_widget_show_all(window);
    link.window_shown(WEBKIT_WEB_VIEW(web_view));
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(web_view), context.page.start_url.c_str());
  }

  // A close asked for before the loop ran (a held signal raised again) leaves no window behind.
  void activate() {
    if (!closing) create_window();
  }

  bool run_setup() {
    try {
      if (hooks.setup) hooks.setup(link);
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
  if (context.page.embedded && context.assets.find(kPageIndexKey) == nullptr)
    throw AppBuildError("The embedded web assets hold no page " + std::string(kPageIndexKey) + ".");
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
