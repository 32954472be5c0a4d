#pragma once
// The child-process facility: starts a program with piped standard streams, delivers its output
// line by line and its end as events on one channel, and kills it on request.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vellora::desktop {

// How the child ended: an exit code when it exited, a signal number when a signal ended it.
struct TerminationRecord {
  std::optional<int> code;
  std::optional<int> signal;
  bool operator==(const TerminationRecord&) const = default;
};

struct ChildEvent {
  enum class Kind { StandardOutputLine, StandardErrorLine, Failure, Terminated };
  Kind kind;
  std::string bytes;  // the line, or the failure's text
  TerminationRecord termination;
};

// A closable queue of events: the facility's threads push, one receiver takes them in order.
class ChildEventChannel {
 public:
  void push(ChildEvent event);
  void close();
  // The next event; std::nullopt once the channel is closed and empty.
  std::optional<ChildEvent> receive();

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<ChildEvent> events_;
  bool closed_ = false;
};

class ChildProcess;

// The handle of a started child: a shared reference to the process and the write end of its
// standard input. Releasing the handle closes that pipe end; it does not end the process.
class ChildHandle {
 public:
  explicit ChildHandle(std::shared_ptr<ChildProcess> process);
  ChildHandle(const ChildHandle&) = delete;
  ChildHandle& operator=(const ChildHandle&) = delete;
  ~ChildHandle();

  // Kills the process (SIGKILL); a process that has ended already counts as killed.
  void kill();
  // Asks the process to end (SIGTERM) and waits at most `bound` for it, then kills it. Where a
  // process cannot be asked (Windows), it is killed at once.
  void stop(std::chrono::milliseconds bound);
  int process_id() const;

 private:
  std::shared_ptr<ChildProcess> process_;
};

struct StartedChild {
  std::unique_ptr<ChildHandle> handle;
  std::shared_ptr<ChildEventChannel> events;
};

class ChildStartError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The accompanying program `name` in the folder of this program's executable, or one folder
// higher when that folder is named "deps". Throws std::runtime_error when the folder is unknown.
std::filesystem::path accompanying_program(std::string_view name);

// Starts `program` without arguments, in the inherited working folder and environment, with
// its three standard streams on pipes. Throws ChildStartError with the system's text.
StartedChild start_child(const std::filesystem::path& program);

}  // namespace vellora::desktop
