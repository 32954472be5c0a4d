/*
 * Finds processes by scanning /proc and keeping each numeric entry whose cmdline holds the
 * argument and whose parent chain, read from /proc/<pid>/stat, reaches the ancestor. The walk
 * starts at the parent, so the ancestor itself is never returned.
 */
#include "support/process_tree.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

namespace vellora::testing {
namespace {

// The parent of `pid`, or 0 once it has ended.
pid_t parent_of(pid_t pid) {
  // The stat line reads "pid (comm) state ppid ..."; a missing file fails the stream, and the
  // result is 0.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string ignored, state;
  pid_t parent = 0;
  stat >> ignored;
  // The command name in parentheses may hold spaces: skip to its end.
  stat.ignore(std::numeric_limits<std::streamsize>::max(), ')');
  if (!(stat >> state >> parent)) return 0;
  return parent;
}

bool descends_from(pid_t pid, pid_t ancestor) {
  // The walk stops at pid 1 or 0, so a process that ended along the chain ends it with false.
  for (pid_t parent = parent_of(pid); parent > 1; parent = parent_of(parent)) {
    if (parent == ancestor) return true;
  }
  return false;
}

}  // namespace

std::vector<pid_t> processes_below(pid_t ancestor, std::string_view argument) {
  std::vector<pid_t> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    // Only all-digit names are processes; entries such as "self" are skipped.
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream cmdline(entry.path() / "cmdline");
    // The arguments are kept NUL-separated, so `argument` matches as a substring of any one of
    // them.
    const std::string arguments((std::istreambuf_iterator<char>(cmdline)), {});
    if (arguments.find(argument) == std::string::npos) continue;
    const pid_t pid = std::stoi(name);
    if (descends_from(pid, ancestor)) found.push_back(pid);
  }
  return found;
}

}  // namespace vellora::testing
