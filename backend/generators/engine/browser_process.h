#pragma once
// Starting and ending the renderer's browser process, which speaks the DevTools protocol on two
// pipes: it reads commands from its fd 3 and writes replies to its fd 4.
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/unique_fd.h"

namespace vellora::generators {

struct LaunchSpec {
  std::filesystem::path binary;
  std::vector<std::string> arguments;  // without the program name
  // Variables set in the child's copy of this process's environment.
  std::vector<std::pair<std::string, std::string>> environment_overrides;
};

// A started browser; ending it (killed unless it left on its own) and reaping it happen when
// this object goes.
class BrowserProcess {
 public:
  BrowserProcess(pid_t pid, UniqueFd commands, UniqueFd replies);
  BrowserProcess(const BrowserProcess&) = delete;
  BrowserProcess& operator=(const BrowserProcess&) = delete;
  ~BrowserProcess();

  pid_t pid() const { return pid_; }
  // Our ends of the two pipes, handed over once to the protocol connection.
  UniqueFd take_command_pipe() { return std::move(commands_); }
  UniqueFd take_reply_pipe() { return std::move(replies_); }

  // True once the process has ended (it is reaped then).
  bool has_exited();
  // Gives the process up to grace to leave on its own, then kills it; reaps it either way.
  void stop(std::chrono::milliseconds grace);

 private:
  pid_t pid_;
  bool reaped_ = false;
  std::mutex mutex_;
  UniqueFd commands_;
  UniqueFd replies_;
};

// Forks browsers from one thread that lives as long as this object: the child's parent-death
// signal follows the thread that forked it, so a short-lived caller thread would take the
// browser down with it when it ends.
class ProcessLauncher {
 public:
  ProcessLauncher();
  ProcessLauncher(const ProcessLauncher&) = delete;
  ProcessLauncher& operator=(const ProcessLauncher&) = delete;
  ~ProcessLauncher();

  // Starts the program with its fd 3 and fd 4 connected to the returned process's pipes, its
  // standard streams on /dev/null and no other descriptor of ours. Throws std::system_error when
  // the program cannot be executed.
  std::unique_ptr<BrowserProcess> launch(const LaunchSpec& spec);

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace vellora::generators
