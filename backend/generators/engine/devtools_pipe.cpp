/*
 * Runs one DevTools connection over a pipe pair. A reader thread splits the reply bytes at NUL
 * separators, parses each JSON message and pushes it into the Inbox registered under its
 * sessionId. Callers write commands through Connection::send, which takes ids from one counter
 * under a write mutex. Connection holds inboxes only as weak pointers, so messages for a session
 * that is gone are dropped. A Target.detachedFromTarget event closes the detached session's inbox,
 * and the end of the reply pipe closes them all.
 */
#include "generators/engine/devtools_pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <deque>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>

namespace vellora::generators {
namespace {

using Json = nlohmann::json;
constexpr char kMessageSeparator = '\0';
// Each read takes up to 64 KiB; a longer message is joined across reads in read_messages.
constexpr std::size_t kReadChunk = 1 << 16;
// Commands are small; a browser that takes none for this long is stuck.
constexpr int kWriteLimitMs = 10000;
constexpr std::string_view kEndedText = "The browser's DevTools connection ended.";
constexpr std::string_view kDetachedText = "The browser detached the page's DevTools session.";

// A string member of a protocol object, or "" when absent or not a string.
std::string text_member(const Json& object, const char* key) {
  if (!object.is_object()) return {};
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

namespace devtools_detail {

// A closed inbox still hands out the messages queued before the close. close keeps the first
// reason, so a session detached and then ended keeps reporting the detach.
struct Inbox {
  std::mutex mutex;
  std::condition_variable arrived;
  std::deque<Json> messages;
  std::optional<std::string> closed_reason;

  void push(Json message) {
    {
      std::lock_guard lock(mutex);
      messages.push_back(std::move(message));
    }
    arrived.notify_all();
  }
  void close(std::string_view reason) {
    {
      std::lock_guard lock(mutex);
      if (!closed_reason) closed_reason = std::string(reason);
    }
    arrived.notify_all();
  }
};

// Sessions hold this through a shared_ptr, so a session can still send and unregister after its
// DevToolsPipe is gone.
struct Connection {
  UniqueFd commands;
  std::mutex write_mutex;
  // A single counter serves every session, guarded by write_mutex.
  int next_id = 1;

  std::mutex sessions_mutex;
  std::map<std::string, std::weak_ptr<Inbox>> sessions;
  bool ended = false;

  // A session registered after the connection ended gets an inbox that is already closed. A
  // repeated id replaces the older entry.
  std::shared_ptr<Inbox> register_session(const std::string& id) {
    auto inbox = std::make_shared<Inbox>();
    std::lock_guard lock(sessions_mutex);
    if (ended) inbox->close(kEndedText);
    sessions[id] = inbox;
    return inbox;
  }
  // The entry is removed only while it still points at this inbox, so an older session's
  // destructor cannot remove a newer session with the same id.
  void unregister_session(const std::string& id, const std::shared_ptr<Inbox>& inbox) {
    std::lock_guard lock(sessions_mutex);
    auto it = sessions.find(id);
    if (it != sessions.end() && it->second.lock() == inbox) sessions.erase(it);
  }
  // Returns null when no session has the id or its inbox has been released. A message without
  // sessionId looks up "", which is the browser's own session.
  std::shared_ptr<Inbox> find(const std::string& id) {
    std::lock_guard lock(sessions_mutex);
    auto it = sessions.find(id);
    return it == sessions.end() ? nullptr : it->second.lock();
  }
  void end() {
    std::lock_guard lock(sessions_mutex);
    ended = true;
    for (auto& [id, weak_inbox] : sessions) {
      if (auto inbox = weak_inbox.lock()) inbox->close(kEndedText);
    }
  }

  // Writes one message whole; a pipe whose reader has gone raises no SIGPIPE here.
  int send(const std::string& session_id, std::string_view method, const Json& params) {
    // The lock spans both the id and the write. This keeps ids in increasing order on the pipe and
    // stops a partial non-blocking write from being interleaved with another message.
    std::lock_guard lock(write_mutex);
    const int id = next_id++;
    Json message = {{"id", id}, {"method", method}, {"params", params}};
    if (!session_id.empty()) message["sessionId"] = session_id;
    std::string bytes = message.dump();
    bytes += kMessageSeparator;
    write_all(bytes);
    return id;
  }

 private:
  void write_all(std::string_view bytes) {
    sigset_t pipe_signal, previous;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    // SIGPIPE is blocked only for this thread, so a closed reader makes write return EPIPE instead
    // of raising the signal.
    pthread_sigmask(SIG_BLOCK, &pipe_signal, &previous);
    int error = 0;
    std::size_t done = 0;
    while (done < bytes.size() && error == 0) {
      const ssize_t written = ::write(commands.get(), bytes.data() + done, bytes.size() - done);
      if (written >= 0) {
        done += static_cast<std::size_t>(written);
      } else if (errno == EAGAIN) {
        pollfd writable{commands.get(), POLLOUT, 0};
        if (::poll(&writable, 1, kWriteLimitMs) == 0) error = ETIMEDOUT;
      } else if (errno != EINTR) {
        error = errno;
      }
    }
    if (error == EPIPE) {
      // Take the SIGPIPE that the failed write left pending before unblocking it.
      const timespec no_wait{0, 0};
      // A zero timeout consumes each pending SIGPIPE without blocking, so restoring the mask
      // delivers nothing.
      while (sigtimedwait(&pipe_signal, nullptr, &no_wait) == SIGPIPE) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (error == ETIMEDOUT) throw DevToolsTimeout("The browser stopped reading DevTools commands.");
    // Every write error other than a timeout, EPIPE included, is reported as the connection
    // ending.
    if (error != 0) throw DevToolsClosed(std::string(kEndedText));
  }
};

}  // namespace devtools_detail

// inbox_ is declared after connection_ and id_, so both are set before register_session uses them.
DevToolsSession::DevToolsSession(std::shared_ptr<devtools_detail::Connection> connection,
                                 std::string id)
    : connection_(std::move(connection)),
      id_(std::move(id)),
      inbox_(connection_->register_session(id_)) {}

DevToolsSession::~DevToolsSession() {
  connection_->unregister_session(id_, inbox_);
}

// Queued messages are served before the close reason. Replies that arrived before the browser left
// are still returned.
Json DevToolsSession::next_message(Deadline deadline) {
  std::unique_lock lock(inbox_->mutex);
  inbox_->arrived.wait_until(lock, deadline, [this] {
    return !inbox_->messages.empty() || inbox_->closed_reason.has_value();
  });
  if (!inbox_->messages.empty()) {
    Json message = std::move(inbox_->messages.front());
    inbox_->messages.pop_front();
    return message;
  }
  if (inbox_->closed_reason) throw DevToolsClosed(*inbox_->closed_reason);
  throw DevToolsTimeout("The browser did not answer in time.");
}

Json DevToolsSession::call(std::string_view method, const Json& params, Deadline deadline,
                           const EventHandler& on_event) {
  // Events met before the reply go to on_event, and replies with other ids are skipped. For
  // example, if send returns 7, a late reply with id 5 to an earlier send() is dropped.
  const int id = connection_->send(id_, method, params);
  while (true) {
    Json message = next_message(deadline);
    const auto message_id = message.find("id");
    if (message_id == message.end()) {
      if (on_event) on_event(message);
      continue;
    }
    // Replies to commands sent without waiting are dropped here.
    if (*message_id != id) continue;
    if (const auto error = message.find("error"); error != message.end()) {
      throw DevToolsCommandError(std::string(method) + ": " + text_member(*error, "message"));
    }
    const auto result = message.find("result");
    // A reply without a result member answers an empty object.
    return result != message.end() ? *result : Json::object();
  }
}

void DevToolsSession::send(std::string_view method, const Json& params) {
  connection_->send(id_, method, params);
}

// Replies and events for which until_true answers false are discarded.
void DevToolsSession::wait_for_event(Deadline deadline, const EventPredicate& until_true) {
  while (true) {
    const Json message = next_message(deadline);
    if (!message.contains("id") && until_true(message)) return;
  }
}

// Only the command end is made non-blocking so write_all can bound a stuck write. The reply end is
// read only after poll reports it readable. The eventfd wakes the reader for shutdown.
DevToolsPipe::DevToolsPipe(UniqueFd commands, UniqueFd replies)
    : connection_(std::make_shared<devtools_detail::Connection>()),
      replies_(std::move(replies)),
      stop_event_(::eventfd(0, EFD_CLOEXEC)) {
  if (!stop_event_) throw std::system_error(errno, std::generic_category(), "eventfd");
  if (::fcntl(commands.get(), F_SETFL, ::fcntl(commands.get(), F_GETFL) | O_NONBLOCK) != 0) {
    throw std::system_error(errno, std::generic_category(), "fcntl(O_NONBLOCK)");
  }
  connection_->commands = std::move(commands);
  reader_ = std::thread([this] { read_messages(); });
}

// The eventfd becomes readable, the reader leaves its loop and ends the connection, and join waits
// for it.
DevToolsPipe::~DevToolsPipe() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t ignored = ::write(stop_event_.get(), &one, sizeof one);
  reader_.join();
}

bool DevToolsPipe::closed() const {
  std::lock_guard lock(connection_->sessions_mutex);
  return connection_->ended;
}

std::unique_ptr<DevToolsSession> DevToolsPipe::open_session(std::string session_id) {
  return std::make_unique<DevToolsSession>(connection_, std::move(session_id));
}

void DevToolsPipe::read_messages() {
  std::string pending;
  // How far `pending` is known to hold no separator: a large reply arrives in many chunks, and
  // each is searched once rather than the whole reply again for every chunk.
  std::size_t searched = 0;
  std::string chunk(kReadChunk, '\0');
  while (true) {
    pollfd watched[2] = {{replies_.get(), POLLIN, 0}, {stop_event_.get(), POLLIN, 0}};
    // Any poll failure other than EINTR ends reading, as end of file does.
    if (::poll(watched, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    // Stop is checked first, so shutdown wins even when replies are also readable.
    if (watched[1].revents != 0) break;
    const ssize_t got = ::read(replies_.get(), chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;

    // Example: a first chunk "abc" finds no NUL, so searched becomes 3. A next chunk "de\0" is
    // searched from 3 and finds the NUL at 5. "abcde" is parsed, start becomes 6, and pending is
    // emptied.
    pending.append(chunk.data(), static_cast<std::size_t>(got));
    std::size_t start = 0;
    for (std::size_t end = pending.find(kMessageSeparator, searched); end != std::string::npos;
         end = pending.find(kMessageSeparator, start)) {
      Json message = Json::parse(pending.begin() + static_cast<std::ptrdiff_t>(start),
                                 pending.begin() + static_cast<std::ptrdiff_t>(end), nullptr,
                                 /*allow_exceptions=*/false);
      start = end + 1;
      if (!message.is_object()) continue;
      // The detached session's inbox is closed before the event itself is routed to the session
      // that carries it.
      if (text_member(message, "method") == "Target.detachedFromTarget") {
        const auto params = message.find("params");
        if (params != message.end()) {
          if (auto inbox = connection_->find(text_member(*params, "sessionId"))) {
            inbox->close(kDetachedText);
          }
        }
      }
      if (auto inbox = connection_->find(text_member(message, "sessionId"))) {
        inbox->push(std::move(message));
      }
    }
    pending.erase(0, start);
    // What remains after the last separator holds no NUL, so the next search starts at its end.
    searched = pending.size();
  }
  // Closes every inbox so that waiting callers get DevToolsClosed, and marks the connection ended
  // for sessions registered later.
  connection_->end();
}

}  // namespace vellora::generators
