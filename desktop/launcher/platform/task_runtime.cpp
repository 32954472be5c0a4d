/*
 * Each call starts a new std::thread and detaches it, so nothing joins it.
 */
#include "launcher/platform/task_runtime.h"

#include <thread>

namespace vellora::desktop {

void spawn_detached(std::function<void()> task) {
  std::thread(std::move(task)).detach();
}

}  // namespace vellora::desktop
