#pragma once
// CPU time of a process and every process below it, read from /proc: a measure of work that a
// busy machine's other processes change far less than they change the wall time.
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace vellora::bench {

// Milliseconds of user and system time spent by `root` and its descendants, the finished
// children they have waited for included.
inline double process_tree_cpu_ms(pid_t root) {
  struct Times {
    pid_t parent = 0;
    double ticks = 0;
  };
  std::map<pid_t, Times> processes;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream file(entry.path() / "stat");
    std::string line;
    if (!std::getline(file, line)) continue;
    // The command name may hold spaces: the fields after it start past its closing bracket.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(line.substr(close + 2));
    std::vector<std::string> values;
    for (std::string value; fields >> value;) values.push_back(value);
    // Fields 4 (ppid) and 14 to 17 (utime, stime, cutime, cstime), counted from the state at 3.
    constexpr std::size_t kParent = 1, kUserTime = 11, kLast = 14;
    if (values.size() <= kLast) continue;
    Times times{.parent = static_cast<pid_t>(std::stol(values[kParent])), .ticks = 0};
    for (std::size_t field = kUserTime; field <= kLast; ++field)
      times.ticks += std::stod(values[field]);
    processes[static_cast<pid_t>(std::stol(name))] = times;
  }
  const double tick_ms = 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
  double total = 0;
  for (const auto& [pid, times] : processes) {
    for (pid_t at = pid; at > 1;) {
      if (at == root) {
        total += times.ticks * tick_ms;
        break;
      }
      const auto parent = processes.find(at);
      if (parent == processes.end()) break;
      at = parent->second.parent;
    }
  }
  return total;
}

}  // namespace vellora::bench
