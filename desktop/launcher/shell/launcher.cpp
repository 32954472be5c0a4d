#include "launcher/shell/launcher.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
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

// The backend may give up before the window can tell of it; the news waits here until then.
class GiveUpNotice {
 public:
  using Listener = std::function<void(const BackendGiveUp&)>;

  void tell(const BackendGiveUp& give_up) {
    Listener listener;
    {
      std::lock_guard lock(mutex_);
      if (!listener_) {
        told_ = give_up;
        return;
      }
      listener = listener_;
    }
    listener(give_up);
  }

  void listen(const Listener& listener) {
    std::optional<BackendGiveUp> told;
    {
      std::lock_guard lock(mutex_);
      listener_ = listener;
      told = std::exchange(told_, std::nullopt);
    }
    if (told && listener) listener(*told);
  }

 private:
  std::mutex mutex_;
  Listener listener_;
  std::optional<BackendGiveUp> told_;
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
  launch_backend_task(backend,
                      [given_up](const BackendGiveUp& give_up) { given_up->tell(give_up); });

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
          [given_up](const GiveUpNotice::Listener& listener) { given_up->listen(listener); },
  };
  return entry(start);
}

}  // namespace vellora::desktop
