#pragma once
// The desktop program's own arguments: --help, --version, and --automation for a driving
// WebDriver session.
#include <span>
#include <string>
#include <string_view>

#include "launcher/platform/app_options.h"

namespace vellora::desktop {

inline constexpr int kUsageExitCode = 2;

struct CommandLine {
  enum class Action { Run, ShowHelp, ShowVersion, Refuse };
  Action action = Action::Run;
  AppOptions options;
  std::string message;  // what to print: usage or version on standard output, a refusal on error
};

// The arguments after the program's name. The first unknown one refuses the whole line.
CommandLine parse_command_line(std::span<const std::string_view> arguments);

}  // namespace vellora::desktop
