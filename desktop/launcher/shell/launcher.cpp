#include "launcher/shell/launcher.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

#include "common/program_location.h"
#include "launcher/platform/close_signals.h"
#include "launcher/platform/loadable_module.h"
#include "launcher/shell/app_environment.h"
#include "launcher/shell/backend_launch.h"
#include "launcher/shell/backend_state.h"
#include "launcher/shell/command_line.h"
#include "launcher/shell/window_start.h"

namespace vellora::desktop {
namespace {

// The stopped backend's end arrives within moments; the exit waits for its log line no longer.
constexpr std::chrono::milliseconds kExitLogBound{2000};
constexpr const char* kFailurePrefix = "error while running the application: ";

// The backend may give up before the window can tell the page; the news waits here until then.
class GiveUpNotice {
 public:
  void tell() {
    std::function<void()> listener;
    {
      std::lock_guard lock(mutex_);
      if (!listener_) {
        told_ = true;
        return;
      }
      listener = listener_;
    }
    listener();
  }

  void listen(std::function<void()> listener) {
    bool told = false;
    {
      std::lock_guard lock(mutex_);
      listener_ = listener;
      told = std::exchange(told_, false);
    }
    if (told && listener) listener();
  }

 private:
  std::mutex mutex_;
  std::function<void()> listener_;
  bool told_ = false;
};

}  // namespace

int launch_desktop(std::span<const std::string_view> arguments, std::string_view window_module) {
  const CommandLine line = parse_command_line(arguments);
  switch (line.action) {
    case CommandLine::Action::ShowHelp:
    case CommandLine::Action::ShowVersion:
      std::fputs(line.message.c_str(), stdout);
      return 0;
    case CommandLine::Action::Refuse:
      std::fputs(line.message.c_str(), stderr);
      return kUsageExitCode;
    case CommandLine::Action::Run:
      break;
  }

  // A close asked for while the toolkit loads must still stop the launched backend in order.
  hold_close_signals();
  // The environment first, then the launch: the child inherits the variables.
  try {
    prepare_environment();
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%s%s\n", kFailurePrefix, failure.what());
    return kStartupFailureExitCode;
  }
  auto backend = std::make_shared<BackendState>();
  auto given_up = std::make_shared<GiveUpNotice>();
  launch_backend_task(backend, [given_up] { given_up->tell(); });

  WindowEntry entry = nullptr;
  try {
    entry = reinterpret_cast<WindowEntry>(
        load_module_symbol(program_dir() / window_module, kWindowEntryName));
  } catch (const ModuleLoadError& failure) {
    stop_backend(*backend);
    finish_sidecar_output(kExitLogBound);
    std::fprintf(stderr, "%sthe window could not be loaded: %s\n", kFailurePrefix, failure.what());
    return kStartupFailureExitCode;
  }
  const WindowStart start{
      .options = line.options,
      .stop_backend = [backend] { stop_backend(*backend); },
      .finish_backend_output = [] { finish_sidecar_output(kExitLogBound); },
      .release_close_signals = [] { release_close_signals(); },
      .on_backend_given_up =
          [given_up](std::function<void()> listener) { given_up->listen(std::move(listener)); },
  };
  return entry(start);
}

}  // namespace vellora::desktop
