/*
 * Scans the arguments left to right and stops at the first that decides the outcome: help or
 * version answers at once with its text, --automation sets an option and goes on, and anything
 * else refuses.
 */
#include "launcher/shell/command_line.h"

#include "config/app_config.h"

namespace vellora::desktop {
namespace {

constexpr std::string_view kHelpFlag = "--help";
constexpr std::string_view kVersionFlag = "--version";
constexpr std::string_view kAutomationFlag = "--automation";

std::string usage_text() {
  return "Usage: " + std::string(kPackageName) +
         " [--help | --version]\n"
         "Opens the " +
         std::string(kProductName) +
         " window and starts its backend.\n"
         "  --help      show this text and exit\n"
         "  --version   show the version and exit\n";
}

}  // namespace

CommandLine parse_command_line(std::span<const std::string_view> arguments) {
  CommandLine line;
  for (std::string_view argument : arguments) {
    // Flags read earlier are dropped: with "--automation --help" the result is ShowHelp with empty
    // options.
    if (argument == kHelpFlag) {
      return {.action = CommandLine::Action::ShowHelp, .options = {}, .message = usage_text()};
    }
    if (argument == kVersionFlag) {
      return {.action = CommandLine::Action::ShowVersion,
              .options = {},
              .message = std::string(kProductName) + " " + std::string(kVersion) + "\n"};
    }
    if (argument == kAutomationFlag) {
      line.options.automation = true;
      continue;
    }
    // The refusal quotes only the first unknown argument; later ones, even --help, are never
    // examined.
    return {.action = CommandLine::Action::Refuse,
            .options = {},
            .message = std::string(kPackageName) + ": unknown argument \"" + std::string(argument) +
                       "\"; " + std::string(kPackageName) + " " + std::string(kHelpFlag) +
                       " lists the arguments.\n"};
  }
  // Reached only when every argument was --automation, or when there were none, giving Run.
  return line;
}

}  // namespace vellora::desktop
