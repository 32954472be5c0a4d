#pragma once
// Starts the real vellora-backend program with a private environment and data folder, the way the
// desktop program would, and ends it when the test is done.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/patience.h"
#include "support/temp_dir.h"

namespace vellora::testing {

struct BackendOptions {
  // Replaces entries of the default environment; std::nullopt removes the variable.
  std::map<std::string, std::optional<std::string>> env{};
  std::vector<std::string> args{};
  std::filesystem::path binary = VELLORA_BACKEND_BINARY;
  // Wait until the program says it serves HTTP (false for runs expected to end by themselves).
  bool wait_until_serving = true;
};

class BackendProcess {
 public:
  explicit BackendProcess(BackendOptions options = {});
  ~BackendProcess();
  BackendProcess(const BackendProcess&) = delete;
  BackendProcess& operator=(const BackendProcess&) = delete;

  std::uint16_t port() const { return port_; }
  pid_t pid() const { return pid_; }
  // The folder holding home/, app-data/ and the captured output of this run.
  const std::filesystem::path& root() const { return temp_.path(); }
  std::filesystem::path app_data_dir() const { return root() / "app-data"; }

  // Waits for the program to end; its exit status, or std::nullopt when it did not end in time.
  std::optional<int> wait_for_exit(std::chrono::milliseconds limit = kPatienceLimit);
  // Sends the signal and waits for the program to end; its exit status.
  std::optional<int> stop_with(int signal_number);
  std::string stdout_text() const;
  std::string stderr_text() const;

 private:
  void wait_until_serving();

  TempDir temp_;
  pid_t pid_ = -1;
  std::uint16_t port_ = 0;
  std::optional<int> exit_status_;
};

}  // namespace vellora::testing
