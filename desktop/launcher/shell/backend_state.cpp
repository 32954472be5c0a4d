/*
 * Every access to the slot goes through one mutex; an action that throws marks the state poisoned,
 * and that is checked before each later action.
 */
#include "launcher/shell/backend_state.h"

namespace vellora::desktop {

bool BackendState::with_child(const Action& action) {
  std::lock_guard lock(mutex_);
  if (poisoned_) return false;
  try {
    action(slot_);
  } catch (...) {
    poisoned_ = true;
    throw;
  }
  return true;
}

bool BackendState::poisoned() {
  std::lock_guard lock(mutex_);
  return poisoned_;
}

}  // namespace vellora::desktop
