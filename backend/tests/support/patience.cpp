/*
 * Polls a condition every 20 milliseconds until it holds or a steady-clock deadline passes.
 */
#include "support/patience.h"

#include <thread>

namespace vellora::testing {
namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(20);

}  // namespace

bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    // The condition is tested before the deadline, so even a zero limit checks it once.
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
  return true;
}

}  // namespace vellora::testing
