// Time from starting vellora-backend to its first 200 from /health, over several fresh starts.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/http_client.h"
#include "support/temp_dir.h"

namespace {

constexpr int kRuns = 10;

// Each run gets a fresh HOME, data folder and free port; the clock starts before fork, so process
// creation is counted.
double one_start(const std::string& binary) {
  vellora::testing::TempDir root;
  const std::uint16_t port = vellora::testing::free_port();
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("HOME", root.path().c_str(), 1);
    ::setenv("VELLORA_APP_DATA_DIR", (root / "data").c_str(), 1);
    ::setenv("VELLORA_RESOURCE_DIR", VELLORA_SOURCE_ROOT, 1);
    ::setenv("VELLORA_API_PORT", std::to_string(port).c_str(), 1);
    ::setenv("VELLORA_ENV", "packaged", 1);
    // Backend logging to stderr would otherwise mix with the report.
    std::freopen("/dev/null", "w", stderr);
    ::execl(binary.c_str(), binary.c_str(), nullptr);
    ::_exit(127);
  }
  // Stays -1 when the child exits before answering, and that -1 is sorted in with the other times.
  double elapsed_ms = -1;
  while (true) {
    // Requests fail while the server is still starting; the errors are dropped and the poll
    // repeats about every millisecond.
    try {
      if (vellora::testing::http_get(port, "/api/v1/health").status == 200) {
        elapsed_ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        break;
      }
    } catch (const std::exception&) {
    }
    // A child that has exited ends the polling, which would otherwise never stop.
    if (::waitpid(pid, nullptr, WNOHANG) == pid) break;
    ::usleep(1000);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  return elapsed_ms;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string binary = argc > 1 ? argv[1] : VELLORA_BACKEND_BINARY;
  std::vector<double> times;
  for (int i = 0; i < kRuns; ++i) times.push_back(one_start(binary));
  // Sorted so that index kRuns / 2 (5 of 10, the upper middle) is the median and the ends are min
  // and max.
  std::sort(times.begin(), times.end());
  std::printf(
      "start to first /health 200 (fresh data folder, %d runs): median %.1f ms, min %.1f ms, max "
      "%.1f ms\n",
      kRuns, times[kRuns / 2], times.front(), times.back());
  return 0;
}
