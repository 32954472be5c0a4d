/*
 * Starts a child program and runs three threads for it: two read its stdout and stderr as lines
 * and one reaps it, all pushing onto one closable ChildEventChannel. A detached waiter joins them,
 * then pushes Terminated as the last event and closes the channel. ChildHandle shares the process
 * with those threads. Its stop first sends SIGTERM and then waits on the ended flag that the
 * reaper sets, falling back to kill.
 */
#include "launcher/platform/child_process.h"

#include <gio/gio.h>

#include <csignal>
#include <thread>
#include <utility>

#include "common/program_location.h"
#include "launcher/platform/gobject_ptr.h"
#include "launcher/platform/known_folders.h"
#include "launcher/platform/line_reader.h"

namespace vellora::desktop {
namespace fs = std::filesystem;

namespace {
constexpr std::string_view kDependencyFolderName = "deps";
}  // namespace

class ChildProcess {
 public:
  explicit ChildProcess(GObjectPtr<GSubprocess> process) : process_(std::move(process)) {}
  GSubprocess* get() const { return process_.get(); }

  // Called once the process has been reaped, whatever its output streams still do.
  void mark_ended() {
    {
      std::lock_guard lock(mutex_);
      ended_ = true;
    }
    // Notified after unlocking, so a woken stop() does not block on the mutex.
    ended_changed_.notify_all();
  }

  bool wait_for_end(std::chrono::milliseconds bound) {
    std::unique_lock lock(mutex_);
    // The predicate covers an end that happened before the wait began; the result is false when
    // the bound runs out first.
    return ended_changed_.wait_for(lock, bound, [this] { return ended_; });
  }

 private:
  GObjectPtr<GSubprocess> process_;
  std::mutex mutex_;
  std::condition_variable ended_changed_;
  bool ended_ = false;
};

// ---- Channel --------------------------------------------------------------------------------

void ChildEventChannel::push(ChildEvent event) {
  {
    std::lock_guard lock(mutex_);
    // Events pushed after close are dropped, so the receiver never sees anything after the final
    // Terminated.
    if (closed_) return;
    events_.push_back(std::move(event));
  }
  ready_.notify_one();
}

void ChildEventChannel::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  ready_.notify_all();
}

std::optional<ChildEvent> ChildEventChannel::receive() {
  std::unique_lock lock(mutex_);
  ready_.wait(lock, [this] { return closed_ || !events_.empty(); });
  // Events queued before close are still handed out; std::nullopt comes only once closed and
  // drained.
  if (events_.empty()) return std::nullopt;
  ChildEvent event = std::move(events_.front());
  events_.pop_front();
  return event;
}

// ---- Handle ---------------------------------------------------------------------------------

ChildHandle::ChildHandle(std::shared_ptr<ChildProcess> process) : process_(std::move(process)) {}

ChildHandle::~ChildHandle() {
  // Closing stdin gives the child end of input; the process itself keeps running.
  if (GOutputStream* input = g_subprocess_get_stdin_pipe(process_->get()))
    g_output_stream_close(input, nullptr, nullptr);
}

void ChildHandle::kill() {
  g_subprocess_force_exit(process_->get());
}

void ChildHandle::stop(std::chrono::milliseconds bound) {
#ifdef G_OS_UNIX
  g_subprocess_send_signal(process_->get(), SIGTERM);
  // Returns as soon as the reaper has marked the end; otherwise it falls through to kill after
  // bound.
  if (process_->wait_for_end(bound)) return;
#else
  (void)bound;
#endif
  kill();
}

int ChildHandle::process_id() const {
  const gchar* identifier = g_subprocess_get_identifier(process_->get());
  // Gives 0 when GLib offers no identifier.
  return identifier == nullptr ? 0 : std::stoi(identifier);
}

// ---- Start ----------------------------------------------------------------------------------

namespace {

void forward_lines(GInputStream* stream, ChildEvent::Kind kind, ChildEventChannel& channel) {
  LineReader reader([stream](char* buffer, std::size_t capacity) -> std::size_t {
    GError* raw_error = nullptr;
    // A count of 0 marks end of stream; a negative count becomes an exception caught below.
    const gssize count = g_input_stream_read(stream, buffer, capacity, nullptr, &raw_error);
    if (count < 0) {
      GErrorPtr error(raw_error);
      throw std::runtime_error(error->message);
    }
    return static_cast<std::size_t>(count);
  });
  try {
    while (std::optional<std::string> line = reader.next_line())
      channel.push({.kind = kind, .bytes = std::move(*line), .termination = {}});
  } catch (const std::exception& failure) {
    // A read error ends this stream's forwarding with one Failure event; the other stream and the
    // reaper go on.
    channel.push({.kind = ChildEvent::Kind::Failure, .bytes = failure.what(), .termination = {}});
  }
}

TerminationRecord reap(GSubprocess* process, ChildEventChannel& channel) {
  GError* raw_error = nullptr;
  // Even when waiting fails, the status checks below still run, so the record may stay empty.
  if (!g_subprocess_wait(process, nullptr, &raw_error)) {
    GErrorPtr error(raw_error);
    channel.push({.kind = ChildEvent::Kind::Failure, .bytes = error->message, .termination = {}});
  }
  TerminationRecord record;
  if (g_subprocess_get_if_exited(process)) record.code = g_subprocess_get_exit_status(process);
  if (g_subprocess_get_if_signaled(process)) record.signal = g_subprocess_get_term_sig(process);
  return record;
}

}  // namespace

fs::path accompanying_program(std::string_view name) {
  fs::path folder = program_dir();
  // For example, a program in /opt/v/deps resolves names against /opt/v.
  if (folder.filename() == kDependencyFolderName) folder = folder.parent_path();
  return folder / name;
}

StartedChild start_child(const fs::path& program) {
  const std::string program_text = program.string();
  // The program is given no arguments beyond its own path.
  const gchar* const argv[] = {program_text.c_str(), nullptr};
  GError* raw_error = nullptr;
  GObjectPtr<GSubprocess> subprocess(g_subprocess_newv(
      argv,
      static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDIN_PIPE | G_SUBPROCESS_FLAGS_STDOUT_PIPE |
                                    G_SUBPROCESS_FLAGS_STDERR_PIPE),
      &raw_error));
  if (!subprocess) {
    GErrorPtr error(raw_error);
    throw ChildStartError(error->message);
  }

  auto process = std::make_shared<ChildProcess>(std::move(subprocess));
  auto channel = std::make_shared<ChildEventChannel>();
  // Two readers and a reaper; the termination follows the end of both output streams. The
  // reaper tells of the process's end at once: its output pipes may outlive it in a grandchild.
  std::thread waiter([process, channel] {
    std::thread out(forward_lines, g_subprocess_get_stdout_pipe(process->get()),
                    ChildEvent::Kind::StandardOutputLine, std::ref(*channel));
    std::thread err(forward_lines, g_subprocess_get_stderr_pipe(process->get()),
                    ChildEvent::Kind::StandardErrorLine, std::ref(*channel));
    TerminationRecord record;
    // The record is captured by reference and written before reaper.join(), so the Terminated
    // event below carries the final status.
    std::thread reaper([&record, &process, &channel] {
      record = reap(process->get(), *channel);
      process->mark_ended();
    });
    // Joining both readers first keeps every output line ahead of Terminated.
    out.join();
    err.join();
    reaper.join();
    channel->push({.kind = ChildEvent::Kind::Terminated, .bytes = {}, .termination = record});
    channel->close();
  });
  // The waiter holds its own shared references to the process and channel, so both stay alive
  // after the handle or the caller lets go.
  waiter.detach();
  return {std::make_unique<ChildHandle>(process), channel};
}

}  // namespace vellora::desktop
