#pragma once
// The shell's one piece of shared state: the handle of the running backend and whether the exit
// has been asked for, behind a lock that stays poisoned once a holder failed.
#include <functional>
#include <memory>
#include <mutex>

#include "launcher/platform/child_process.h"

namespace vellora::desktop {

struct BackendSlot {
  std::unique_ptr<ChildHandle> child;
  // Set once by the stop at exit: from then on no backend is started or stored again.
  bool exit_requested = false;
};

class BackendState {
 public:
  using Action = std::function<void(BackendSlot& slot)>;

  // Runs `action` on the slot under the lock and answers true; answers false without running it
  // when the lock is poisoned. An exception leaving `action` poisons the lock for good and
  // propagates.
  bool with_child(const Action& action);
  bool poisoned();

 private:
  std::mutex mutex_;
  bool poisoned_ = false;
  BackendSlot slot_;
};

}  // namespace vellora::desktop
