#pragma once
// Waiting in tests for something that must happen, with no assumption about the machine's speed.
#include <chrono>
#include <functional>

namespace vellora::testing {

// How long a test waits for something that must happen before it gives up: far beyond what a busy
// machine needs, so that only a fault ever reaches it.
inline constexpr std::chrono::milliseconds kPatienceLimit = std::chrono::seconds(120);

// Polls until the condition holds; false when it still does not after `limit`.
bool wait_until(const std::function<bool()>& condition,
                std::chrono::milliseconds limit = kPatienceLimit);

}  // namespace vellora::testing
