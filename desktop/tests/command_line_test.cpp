// The desktop program's own arguments.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "launcher/shell/command_line.h"

namespace vellora::desktop {
namespace {

using Action = CommandLine::Action;

// Takes the vector by value so each case's braced list of views can be passed straight in.
CommandLine parse(std::vector<std::string_view> arguments) {
  return parse_command_line(arguments);
}

// The cases show that parsing stops at the first argument that decides the action. "--version"
// before "--bogus" still shows the version, while "--bogus" before "--help" refuses. Matching is
// exact, so "-h", "--HELP" and an empty string are refused. The automation flag is set only when
// the line runs.
TEST(CommandLine, EachArgumentAndTheFirstUnknownOneRefusesTheLine) {
  struct Case {
    std::vector<std::string_view> arguments;
    Action action;
    bool automation;
  };
  for (const Case& test : std::vector<Case>{
           {{}, Action::Run, false},
           {{"--automation"}, Action::Run, true},
           {{"--help"}, Action::ShowHelp, false},
           {{"--automation", "--version"}, Action::ShowVersion, false},
           {{"--version", "--bogus"}, Action::ShowVersion, false},
           {{"--bogus", "--help"}, Action::Refuse, false},
           {{"-h"}, Action::Refuse, false},
           {{"--HELP"}, Action::Refuse, false},
           {{""}, Action::Refuse, false},
       }) {
    const CommandLine line = parse(test.arguments);
    // Prints the argument list on failure so the failing case can be told apart.
    EXPECT_EQ(line.action, test.action) << ::testing::PrintToString(test.arguments);
    EXPECT_EQ(line.options.automation, test.automation);
  }
}

TEST(CommandLine, TextsNameTheProgramAndTheRefusedArgument) {
  EXPECT_EQ(parse({"--version"}).message, "RiVu Vellora 1.2.1\n");
  const std::string usage = parse({"--help"}).message;
  // rfind with a start position of 0 can match only at index 0, so this checks that the usage text
  // begins with "Usage: vellora ".
  EXPECT_EQ(usage.rfind("Usage: vellora ", 0), 0u) << usage;
  EXPECT_NE(usage.find("--version"), std::string::npos);
  EXPECT_EQ(parse({"--bogus"}).message,
            "vellora: unknown argument \"--bogus\"; vellora --help lists the arguments.\n");
  EXPECT_EQ(kUsageExitCode, 2);
}

}  // namespace
}  // namespace vellora::desktop
