#pragma once
// What the program's arguments ask for. The desktop program passes none; people starting it by
// hand may ask what it takes.
#include <span>
#include <string>

namespace vellora {

struct CommandLine {
  enum class Mode {
    server,     // no argument: serve HTTP
    self_test,  // --self-test
    help,       // --help or -h: the usage text
    version,    // --version
    refused,    // an argument the program does not take
  };
  Mode mode = Mode::server;
  std::string refused_argument;  // for Mode::refused
};

// The first argument the program does not take refuses the whole command line; otherwise help
// comes before the version, and both before the self-test.
CommandLine read_command_line(std::span<const char* const> arguments);

// A few lines: what the program is, its arguments, and where its settings come from.
std::string usage_text(const std::string& app_name, const std::string& app_version);

// One sentence for an argument the program does not take.
std::string refusal_sentence(const std::string& argument);

}  // namespace vellora
