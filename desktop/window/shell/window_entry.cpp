// The window part of the shipped program, loaded by the program once the backend's launch is under
// way: the window with the desktop's own file dialogs.
#include <type_traits>

#include "launcher/shell/window_start.h"
#include "window/platform/message_box.h"
#include "window/platform/native_file_dialogs.h"
#include "window/shell/startup.h"

extern "C" __attribute__((visibility("default"))) int vellora_window_main(
    const vellora::desktop::WindowStart& start) {
  vellora::desktop::NativeFileDialogs dialogs;
  return vellora::desktop::run(dialogs, vellora::desktop::open_error_box, start);
}
static_assert(std::is_same_v<decltype(&vellora_window_main), vellora::desktop::WindowEntry>);
