#pragma once
// Hooks into the running renderer, for tests only.
#include <sys/types.h>

#include <functional>
#include <optional>

namespace vellora::generators::testing {

// The browser's process id while one runs.
std::optional<pid_t> browser_pid();

// Called on the rendering thread once a page has loaded, right before it is printed.
void set_before_print_hook(std::function<void()> hook);

}  // namespace vellora::generators::testing
