#pragma once
// The web-view application framework: one GTK window with a WebKit view that serves the embedded
// page under its security policy, carries the page's commands, and reports when the application
// is asked to exit.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "config/app_context.h"

namespace vellora::desktop {

// One command from the page: its name, its named arguments (an object, empty when none were
// sent) and the means to answer it, exactly once.
struct IncomingCall {
  std::string command;
  nlohmann::json args;
  std::function<void(const nlohmann::json& result)> resolve;
  std::function<void(const std::string& error_text)> reject;
};

// Answers the application's own commands; false when the name is not one of them.
using CommandHandler = std::function<bool(IncomingCall&)>;

enum class RunEvent { ExitRequested };

// Dispatches a DOM event of this name at the page's window. Callable from any thread; does
// nothing once the window is gone.
using PageEventSender = std::function<void(const std::string& event_name)>;

struct AppHooks {
  // Called once on the main thread before the window is built, so that what it starts runs
  // while the toolkit builds the window; an exception ends the program with the framework's
  // failure report.
  std::function<void(const PageEventSender&)> setup;
  std::function<void(RunEvent)> on_run_event;
  CommandHandler commands;
};

struct AppOptions {
  // Lets a WebDriver session drive the window (WebKitWebDriver starts the program with
  // "--automation").
  bool automation = false;
};

class AppBuildError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The framework's text for a missing or mistyped argument.
std::string command_argument_error(const std::string& command, const std::string& key,
                                   const std::string& problem);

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
