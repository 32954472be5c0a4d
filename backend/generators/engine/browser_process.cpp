/*
 * Starts the browser by forking from one long-lived launcher thread and wiring three pipes into
 * the child: commands to its fd 3, replies from its fd 4, and a close-on-exec pipe on fd 5 that
 * carries an exec failure's errno back. ProcessLauncher::launch queues fork_browser as a packaged
 * task, the launcher thread runs it, and the result or exception comes back through a future. A
 * BrowserProcess owns the parent's pipe ends and the pid. has_exited and stop share reaped_ under
 * one mutex, so a pid that has been reaped is not waited for again.
 */
#include "generators/engine/browser_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <future>
#include <system_error>

extern char** environ;

namespace vellora::generators {
namespace {

// The descriptors the browser expects for its DevTools pipe.
constexpr int kChildCommandFd = 3;
constexpr int kChildReplyFd = 4;
// Carries an exec failure's errno back to the launcher; closed by a successful exec.
constexpr int kChildExecErrorFd = 5;
// The child closes every descriptor from 6 up, keeping only 0 to 2, the protocol pair 3 and 4, and
// fd 5 until exec.
constexpr int kFirstFdToClose = 6;
// Our copies of the child's descriptors sit above every number the child rearranges into.
constexpr int kSafeFdFloor = 10;
// The parent does not read this status for the reason; a failed exec reports its errno through the
// error pipe instead.
constexpr int kExecFailedStatus = 127;
// How often stop checks whether the process has left during its grace period.
constexpr auto kExitPollInterval = std::chrono::milliseconds(10);

std::system_error errno_error(const std::string& what) {
  return std::system_error(errno, std::generic_category(), what);
}

struct Pipe {
  UniqueFd read_end, write_end;
};

// O_CLOEXEC keeps the launcher's ends out of this child and any other forked one; only the copies
// dup2 places in the child lose the flag.
Pipe make_pipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) throw errno_error("pipe2");
  return {UniqueFd(fds[0]), UniqueFd(fds[1])};
}

// Copies land at 10 or above, so the child's dup2 onto 3, 4 and 5 never overwrites a source still
// to be copied. Without this, a reply end at fd 3 would be replaced by dup2(command_fd, 3) before
// it was moved to 4.
UniqueFd duplicate_above_floor(int fd) {
  UniqueFd copy(::fcntl(fd, F_DUPFD_CLOEXEC, kSafeFdFloor));
  if (!copy) throw errno_error("fcntl(F_DUPFD_CLOEXEC)");
  return copy;
}

// Drops each inherited entry whose name matches an override, then appends the overrides. With
// override ("HOME", "/x"), "HOME=/home/u" is skipped and "HOME=/x" added. An entry without '=' is
// compared by its whole text.
std::vector<std::string> child_environment(const LaunchSpec& spec) {
  std::vector<std::string> entries;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const std::string_view name = text.substr(0, text.find('='));
    bool overridden = false;
    for (const auto& [override_name, value] : spec.environment_overrides) {
      overridden = overridden || name == override_name;
    }
    if (!overridden) entries.emplace_back(text);
  }
  for (const auto& [name, value] : spec.environment_overrides)
    entries.push_back(name + "=" + value);
  return entries;
}

// The pointers point into texts, which must stay alive and unresized until execve. The trailing
// nullptr ends the argv or envp array.
std::vector<char*> pointers_to(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Runs in the forked child: only async-signal-safe calls from here to exec.
[[noreturn]] void exec_child(const char* binary, char* const* argv, char* const* envp, pid_t parent,
                             int command_fd, int reply_fd, int error_fd, int null_fd, int max_fd) {
  // The child inherits the forking thread's signal mask, and exec keeps ignored dispositions, so
  // both are reset here before the browser starts.
  sigset_t no_signals;
  sigemptyset(&no_signals);
  sigprocmask(SIG_SETMASK, &no_signals, nullptr);
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigaction(SIGPIPE, &default_action, nullptr);

  // The browser must not outlive us; the parent may already have gone before this took effect.
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) _exit(kExecFailedStatus);

  // dup2 clears close-on-exec on 0 to 4 so they survive exec. dup3 keeps fd 5 close-on-exec, so a
  // successful exec closes it and the parent reads end of file.
  if (::dup2(null_fd, STDIN_FILENO) < 0 || ::dup2(null_fd, STDOUT_FILENO) < 0 ||
      ::dup2(null_fd, STDERR_FILENO) < 0 || ::dup2(command_fd, kChildCommandFd) < 0 ||
      ::dup2(reply_fd, kChildReplyFd) < 0 || ::dup3(error_fd, kChildExecErrorFd, O_CLOEXEC) < 0) {
    _exit(kExecFailedStatus);
  }
  // When close_range fails, each descriptor up to max_fd is closed one by one.
  if (::close_range(kFirstFdToClose, ~0U, 0) != 0) {
    for (int fd = kFirstFdToClose; fd <= max_fd; ++fd) ::close(fd);
  }
  ::execve(binary, argv, envp);
  // errno is saved before write can change it. The parent reads exactly these sizeof(int) bytes.
  const int error = errno;
  [[maybe_unused]] const ssize_t ignored = ::write(kChildExecErrorFd, &error, sizeof error);
  _exit(kExecFailedStatus);
}

std::unique_ptr<BrowserProcess> fork_browser(const LaunchSpec& spec) {
  Pipe commands = make_pipe();
  Pipe replies = make_pipe();
  Pipe exec_errors = make_pipe();
  const UniqueFd child_commands = duplicate_above_floor(commands.read_end.get());
  const UniqueFd child_replies = duplicate_above_floor(replies.write_end.get());
  UniqueFd child_errors = duplicate_above_floor(exec_errors.write_end.get());
  const UniqueFd null_fd(::open("/dev/null", O_RDWR | O_CLOEXEC));
  if (!null_fd) throw errno_error("open /dev/null");

  // Everything that allocates happens before fork, because the child may only make
  // async-signal-safe calls.
  std::string binary = spec.binary.string();
  std::vector<std::string> argument_texts{binary};
  argument_texts.insert(argument_texts.end(), spec.arguments.begin(), spec.arguments.end());
  std::vector<std::string> environment_texts = child_environment(spec);
  const std::vector<char*> argv = pointers_to(argument_texts);
  const std::vector<char*> envp = pointers_to(environment_texts);
  const long open_max = ::sysconf(_SC_OPEN_MAX);
  // 1024 is used when sysconf returns -1 or a value that does not fit in an int.
  const int max_fd = open_max > 0 && open_max < INT_MAX ? static_cast<int>(open_max) : 1024;
  // Taken before fork so the child can tell whether getppid still names this process.
  const pid_t parent = ::getpid();

  const pid_t pid = ::fork();
  if (pid < 0) throw errno_error("fork");
  if (pid == 0) {
    exec_child(binary.c_str(), argv.data(), envp.data(), parent, child_commands.get(),
               child_replies.get(), child_errors.get(), null_fd.get(), max_fd);
  }

  // Built before the error pipe is read, so that if exec failed and this throws, the destructor
  // kills and reaps the child.
  auto process = std::make_unique<BrowserProcess>(pid, std::move(commands.write_end),
                                                  std::move(replies.read_end));
  // Every write end of the error pipe must close here, or the read below would never end.
  exec_errors.write_end.reset();
  child_errors.reset();
  // read returns 0 at end of file after a successful exec, or the four errno bytes when exec
  // failed.
  int exec_error = 0;
  ssize_t got = 0;
  do {
    got = ::read(exec_errors.read_end.get(), &exec_error, sizeof exec_error);
  } while (got < 0 && errno == EINTR);
  if (got == static_cast<ssize_t>(sizeof exec_error)) {
    throw std::system_error(exec_error, std::generic_category(), "Cannot execute " + binary);
  }
  return process;
}

}  // namespace

BrowserProcess::BrowserProcess(pid_t pid, UniqueFd commands, UniqueFd replies)
    : pid_(pid), commands_(std::move(commands)), replies_(std::move(replies)) {}

// With no grace, this is one non-blocking check followed by SIGKILL and a blocking wait.
BrowserProcess::~BrowserProcess() {
  stop(std::chrono::milliseconds(0));
}

bool BrowserProcess::has_exited() {
  std::lock_guard lock(mutex_);
  if (!reaped_) {
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the process runs; only a return equal to pid_ marks it
    // reaped.
    reaped_ = ::waitpid(pid_, &status, WNOHANG) == pid_;
  }
  return reaped_;
}

// has_exited takes the mutex for each check, so other callers can use it between polls. A grace of
// 100 ms gives about ten checks 10 ms apart.
void BrowserProcess::stop(std::chrono::milliseconds grace) {
  const auto deadline = std::chrono::steady_clock::now() + grace;
  while (!has_exited() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(kExitPollInterval);
  }
  std::lock_guard lock(mutex_);
  if (reaped_) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  // Any result other than EINTR sets reaped_, so the pid is never waited for again.
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  reaped_ = true;
}

// thread_ is declared last, so the mutex, condition variable, queue and flag exist before run()
// first uses them.
ProcessLauncher::ProcessLauncher() : thread_([this] { run(); }) {}

// run returns only once the queue is empty, so jobs queued before this still run before join
// returns.
ProcessLauncher::~ProcessLauncher() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

// spec is captured by reference, which holds because launch does not return before the task has
// run. An exception from fork_browser is stored in the future and rethrown by get.
std::unique_ptr<BrowserProcess> ProcessLauncher::launch(const LaunchSpec& spec) {
  auto task = std::make_shared<std::packaged_task<std::unique_ptr<BrowserProcess>()>>(
      [&spec] { return fork_browser(spec); });
  std::future<std::unique_ptr<BrowserProcess>> result = task->get_future();
  {
    std::lock_guard lock(mutex_);
    // std::function needs a copyable callable and a packaged_task is move-only, so the task is
    // shared.
    jobs_.emplace_back([task] { (*task)(); });
  }
  wake_.notify_all();
  return result.get();
}

void ProcessLauncher::run() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    // After a wake, an empty queue can only mean stopping_ is set.
    if (jobs_.empty()) return;
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    // The mutex is released while the job runs, so launch can queue more work meanwhile.
    lock.unlock();
    job();
    lock.lock();
  }
}

}  // namespace vellora::generators
