// vellora: the desktop program. One window shows the web UI; the program starts the backend.
#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/native_file_dialogs.h"
#include "shell/command_line.h"
#include "shell/startup.h"

namespace {

int desktop_main(int argc, char** argv) {
  using vellora::desktop::CommandLine;
  // argv[0], the program's own name, is skipped; the views point into argv, which lasts for the
  // whole process.
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const CommandLine line = vellora::desktop::parse_command_line(arguments);
  // Help and version go to standard output with exit code 0, a refusal goes to standard error with
  // the usage code, and only Run goes on to start the program.
  switch (line.action) {
    case CommandLine::Action::ShowHelp:
    case CommandLine::Action::ShowVersion:
      std::fputs(line.message.c_str(), stdout);
      return 0;
    case CommandLine::Action::Refuse:
      std::fputs(line.message.c_str(), stderr);
      return vellora::desktop::kUsageExitCode;
    case CommandLine::Action::Run:
      break;
  }
  // The dialogs live in this frame, so they outlast run, which takes them by reference.
  vellora::desktop::NativeFileDialogs dialogs;
  return vellora::desktop::run(dialogs, line.options);
}

}  // namespace

int main(int argc, char** argv) {
  return desktop_main(argc, argv);
}
