/*
 * Forks and execs the backend with a built environment and sends its output to files under the
 * run's temporary root. The listening port is read back from its stderr. The exit status is reaped
 * once and cached in exit_status_. wait_for_exit, stop_with and the destructor all consult that
 * cache, so a child is never waited for twice.
 */
#include "support/backend_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <regex>
#include <stdexcept>
#include <thread>

namespace vellora::testing {
namespace {

// Port 0 leaves the choice of port to the backend, and wait_until_serving reads the actual one
// from its output; HOME and the data folder sit under the run's root.
std::map<std::string, std::string> default_environment(const std::filesystem::path& root) {
  const char* path = std::getenv("PATH");
  return {
      {"PATH", path ? path : "/usr/bin:/bin"},
      {"HOME", (root / "home").string()},
      {"VELLORA_APP_DATA_DIR", (root / "app-data").string()},
      {"VELLORA_RESOURCE_DIR", VELLORA_SOURCE_ROOT},
      {"VELLORA_API_HOST", "127.0.0.1"},
      {"VELLORA_API_PORT", "0"},
      {"VELLORA_ENV", "packaged"},
  };
}

}  // namespace

BackendProcess::BackendProcess(BackendOptions options) {
  std::filesystem::create_directories(root() / "home");
  auto environment = default_environment(root());
  for (const auto& [name, value] : options.env) {
    if (value)
      environment[name] = *value;
    else
      environment.erase(name);
  }
  // envp and argv point into env_strings and arg_strings, all built before fork, so the child only
  // opens files, duplicates descriptors, changes folder and execs.
  std::vector<std::string> env_strings;
  for (const auto& [name, value] : environment) env_strings.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (auto& entry : env_strings) envp.push_back(entry.data());
  envp.push_back(nullptr);

  std::string binary = options.binary.string();
  // execve does not search PATH, so argv[0], the binary, must be a path it can open directly.
  std::vector<std::string> arg_strings = {binary};
  arg_strings.insert(arg_strings.end(), options.args.begin(), options.args.end());
  std::vector<char*> argv;
  for (auto& arg : arg_strings) argv.push_back(arg.data());
  argv.push_back(nullptr);

  const std::string out_file = (root() / "stdout.txt").string();
  const std::string err_file = (root() / "stderr.txt").string();
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // The child's stdout and stderr go to files truncated at each start; if execve fails, the
    // child exits with 127.
    int out = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    ::chdir(root().c_str());
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  if (options.wait_until_serving) wait_until_serving();
}

BackendProcess::~BackendProcess() {
  if (pid_ > 0 && !exit_status_) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
}

void BackendProcess::wait_until_serving() {
  // Group 1 is the port printed in the backend's Serving HTTP line.
  static const std::regex serving(R"(Serving HTTP on http://[^:]+:(\d+))");
  bool ended = false;
  const bool serves = wait_until([&] {
    std::smatch match;
    const std::string text = stderr_text();
    if (std::regex_search(text, match, serving)) {
      port_ = static_cast<std::uint16_t>(std::stoi(match[1]));
      return true;
    }
    // A zero-length wait polls once, so a backend that died during start-up ends the wait with its
    // stderr instead of waiting out the limit.
    ended = wait_for_exit(std::chrono::milliseconds(0)).has_value();
    return ended;
  });
  if (ended) throw std::runtime_error("backend ended during start-up: " + stderr_text());
  if (!serves) throw std::runtime_error("backend did not start serving: " + stderr_text());
}

std::optional<int> BackendProcess::wait_for_exit(std::chrono::milliseconds limit) {
  wait_until(
      [this] {
        if (exit_status_) return true;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
        // A death by signal maps to 128 plus the signal number, so SIGKILL (9) gives 137.
        exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
      },
      limit);
  return exit_status_;
}

std::optional<int> BackendProcess::stop_with(int signal_number) {
  if (!exit_status_) ::kill(pid_, signal_number);
  return wait_for_exit();
}

std::string BackendProcess::stdout_text() const {
  return read_file(root() / "stdout.txt");
}
std::string BackendProcess::stderr_text() const {
  return read_file(root() / "stderr.txt");
}

}  // namespace vellora::testing
