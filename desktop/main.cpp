// vellora: the desktop program. One window shows the web UI; the program starts the backend.
#include <string_view>

#include "platform/native_file_dialogs.h"
#include "shell/startup.h"

namespace {

constexpr std::string_view kAutomationFlag = "--automation";

int desktop_main(int argc, char** argv) {
  vellora::desktop::AppOptions options;
  for (int i = 1; i < argc; ++i)
    if (argv[i] == kAutomationFlag) options.automation = true;
  vellora::desktop::NativeFileDialogs dialogs;
  return vellora::desktop::run(dialogs, options);
}

}  // namespace

int main(int argc, char** argv) {
  return desktop_main(argc, argv);
}
