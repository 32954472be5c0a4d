// vellora: the desktop program. One window shows the web UI; the program starts the backend.
// This file links no toolkit: the backend is launched before the window part is loaded.
#include <string_view>
#include <vector>

#include "launcher/shell/launcher.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  return vellora::desktop::launch_desktop(arguments, VELLORA_WINDOW_MODULE);
}
