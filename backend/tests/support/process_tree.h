#pragma once
// The processes below another one, read from /proc: which browsers and renderers a test's program
// started.
#include <sys/types.h>

#include <string_view>
#include <vector>

namespace vellora::testing {

// The processes whose command line holds `argument` and that descend from `ancestor`.
std::vector<pid_t> processes_below(pid_t ancestor, std::string_view argument);

}  // namespace vellora::testing
