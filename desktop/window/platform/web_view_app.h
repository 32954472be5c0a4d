#pragma once
// The web-view application framework: one GTK window with a WebKit view that shows the page of
// its own scheme (page_scheme.h), keeps it (navigation_policy.h), carries its commands
// (message_channel.h), lets it finish its saves before the window closes, and reports when the
// application is asked to exit.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "config/app_context.h"
#include "launcher/platform/app_options.h"
#include "window/platform/message_channel.h"
#include "window/platform/page_commands.h"
#include "window/platform/window_link.h"

namespace vellora::desktop {

enum class RunEvent { ExitRequested };

struct AppHooks {
  // Called once on the main thread before the window is built, with the way to reach the window
  // and its page; an exception ends the program with the framework's failure report.
  std::function<void(const WindowLink&)> setup;
  std::function<void(RunEvent)> on_run_event;
  // Every command the page may invoke; calls are checked against the context's permissions.
  CommandTable commands;
};

class AppBuildError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The exit code of a failure the framework reports itself (setup, window creation).
inline constexpr int kFrameworkFailureExitCode = 101;

class WebViewApp {
 public:
  // Throws AppBuildError with a display text.
  static std::unique_ptr<WebViewApp> build(AppContext context, AppHooks hooks, AppOptions options);
  ~WebViewApp();
  WebViewApp(const WebViewApp&) = delete;
  WebViewApp& operator=(const WebViewApp&) = delete;

  // Runs the event loop until the window has closed; answers the loop's exit code.
  int run();

  struct State;  // private to the framework
  explicit WebViewApp(std::unique_ptr<State> state);

 private:
  std::unique_ptr<State> state_;
};

}  // namespace vellora::desktop
