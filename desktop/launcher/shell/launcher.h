#pragma once
// The program's entry: the command line, then the environment and the backend's launch, and only
// then the window part, so that the toolkit loads while the backend starts.
#include <span>
#include <string_view>

namespace vellora::desktop {

// `window_module` is the file name of the window part beside the program. Answers the process's
// exit code.
int launch_desktop(std::span<const std::string_view> arguments, std::string_view window_module);

}  // namespace vellora::desktop
