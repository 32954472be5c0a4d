#pragma once
// The shell's one piece of shared state: the handle of the running backend, behind a lock that
// stays poisoned once a holder failed.
#include <functional>
#include <memory>
#include <mutex>

#include "platform/child_process.h"

namespace vellora::desktop {

class BackendState {
 public:
  using Action = std::function<void(std::unique_ptr<ChildHandle>& child)>;

  // Runs `action` on the stored handle under the lock and answers true; answers false without
  // running it when the lock is poisoned. An exception leaving `action` poisons the lock for
  // good and propagates.
  bool with_child(const Action& action);
  bool poisoned();

 private:
  std::mutex mutex_;
  bool poisoned_ = false;
  std::unique_ptr<ChildHandle> child_;
};

}  // namespace vellora::desktop
