#pragma once
// The asynchronous task runtime: runs a task on a worker thread of its own, detached.
#include <functional>

namespace vellora::desktop {

void spawn_detached(std::function<void()> task);

}  // namespace vellora::desktop
