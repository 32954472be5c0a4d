/*
 * Reads the program's arguments into a mode and builds the usage and refusal texts shown for them.
 * read_command_line scans every argument, setting flags, and returns at the first one it does not
 * know. Only after the scan do the flags pick a mode: help first, then version, then self-test,
 * and server if none is set.
 */
#include "command_line.h"

#include <string_view>

namespace vellora {
namespace {

constexpr std::string_view kSelfTest = "--self-test";
constexpr std::string_view kHelp = "--help";
constexpr std::string_view kShortHelp = "-h";
constexpr std::string_view kVersion = "--version";

}  // namespace

CommandLine read_command_line(std::span<const char* const> arguments) {
  bool help = false;
  bool version = false;
  bool self_test = false;
  // Reading starts at the first element, so a program name left at the front of the span would
  // itself be refused.
  for (const char* argument : arguments) {
    const std::string_view word(argument);
    if (word == kHelp || word == kShortHelp) {
      help = true;
    } else if (word == kVersion) {
      version = true;
    } else if (word == kSelfTest) {
      self_test = true;
    } else {
      // Flags seen earlier do not help: "--help --bogus" is refused with "--bogus".
      return {CommandLine::Mode::refused, std::string(word)};
    }
  }
  // "--self-test --version" gives the version, and "-h --version" gives help.
  if (help) return {CommandLine::Mode::help, {}};
  if (version) return {CommandLine::Mode::version, {}};
  if (self_test) return {CommandLine::Mode::self_test, {}};
  // An empty span gives the default: server mode with an empty refused_argument.
  return {};
}

std::string usage_text(const std::string& app_name, const std::string& app_version) {
  return "vellora-backend " + app_version + ": the local HTTP service of " + app_name +
         ".\n"
         "\n"
         "Usage: vellora-backend [--self-test | --help | --version]\n"
         "\n"
         "  (no argument)  serve HTTP on VELLORA_API_HOST:VELLORA_API_PORT (127.0.0.1:8765)\n"
         "  --self-test    render a small PDF to check the renderer, then end\n"
         "  --help, -h     show this text\n"
         "  --version      show the program's version\n"
         "\n"
         "Folders and other settings come from the VELLORA_* environment variables (see the "
         "README).\n";
}

std::string refusal_sentence(const std::string& argument) {
  // The argument is quoted as given, with no escaping of quotes inside it.
  return "vellora-backend does not take the argument \"" + argument +
         "\"; vellora-backend --help lists the ones it takes.";
}

}  // namespace vellora
