#include "window/shell/startup.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "config/app_context.h"
#include "window/platform/message_box.h"
#include "window/platform/web_view_app.h"
#include "window/shell/command_table.h"
#include "window/shell/desktop_commands.h"

namespace vellora::desktop {
namespace {

constexpr std::size_t kContextThreadStackBytes = 8 * 1024 * 1024;
constexpr const char* kStartupErrorCaption = "RiVu Vellora startup error";
constexpr const char* kStartupErrorHeading = "RiVu Vellora could not start.";
// When not even the box can be shown, the failure must not look like a clean exit.
constexpr int kUnshownStartupErrorExitCode = 1;
// Told to the page when the backend ended and could not be started again.
constexpr const char* kBackendStoppedEvent = "vellora:backend-stopped";

// "RiVu Vellora could not start.", a blank line, then what failed.
std::string startup_error_text(const std::string& failure) {
  return std::string(kStartupErrorHeading) + "\n\n" + failure;
}

struct ContextThreadResult {
  std::optional<AppContext> context;
  bool failed = false;
};

void* context_creation_closure(void* data) {
  auto* result = static_cast<ContextThreadResult*>(data);
  try {
    result->context.emplace(build_app_context());
  } catch (...) {
    result->failed = true;
  }
  return nullptr;
}

// Builds the context on a thread with an 8 MiB stack and waits for it.
AppContext build_context_on_own_thread() {
  ContextThreadResult result;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  int error = pthread_attr_setstacksize(&attributes, kContextThreadStackBytes);
  pthread_t thread{};
  if (error == 0) error = pthread_create(&thread, &attributes, context_creation_closure, &result);
  pthread_attr_destroy(&attributes);
  if (error != 0) {
    std::fprintf(stderr, "unable to create thread with 8MiB stack: %s\n", std::strerror(error));
    std::exit(kStartupFailureExitCode);
  }
  pthread_join(thread, nullptr);
  if (result.failed || !result.context) {
    std::fprintf(stderr, "the generated application context failed during its creation\n");
    std::_Exit(kStartupFailureExitCode);
  }
  return std::move(*result.context);
}

}  // namespace

int run(FileDialogs& dialogs, const ErrorBoxOpener& open_error_box, const WindowStart& start) {
  DesktopCommands commands(dialogs);
  AppHooks hooks{
      .setup =
          [&start, open_error_box](const WindowLink& link) {
            start.on_backend_given_up([link, open_error_box](const BackendGiveUp& give_up) {
              link.tell_page(kBackendStoppedEvent);
              // A backend whose start failed says why; the window stays open behind the box.
              if (give_up.start_failure)
                link.when_shown(
                    [open_error_box, text = startup_error_text(*give_up.start_failure)] {
                      open_error_box(kStartupErrorCaption, text);
                    });
            });
          },
      .on_run_event =
          [&start](RunEvent event) {
            if (event == RunEvent::ExitRequested) start.stop_backend();
          },
      .commands = page_command_table(commands),
  };

  AppContext context = build_context_on_own_thread();
  std::unique_ptr<WebViewApp> app;
  try {
    app = WebViewApp::build(std::move(context), std::move(hooks), start.options);
  } catch (const AppBuildError& failure) {
    // The backend is already starting: it must not run on behind the box, nor after it.
    start.stop_backend();
    start.finish_backend_output();
    // With the backend stopped, a close request may end the program while the box is shown.
    start.release_close_signals();
    const std::string text = startup_error_text(failure.what());
    if (show_error_box(kStartupErrorCaption, text)) return 0;
    std::fprintf(stderr, "%s: %s\n", kStartupErrorCaption, text.c_str());
    return kUnshownStartupErrorExitCode;
  }
  start.release_close_signals();
  const int exit_code = app->run();
  // Also when the loop ended without an exit request (a failed setup): nothing outlives it.
  start.stop_backend();
  start.finish_backend_output();
  return exit_code;
}

}  // namespace vellora::desktop
