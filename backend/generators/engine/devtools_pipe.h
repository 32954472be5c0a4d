#pragma once
// A DevTools protocol connection over the browser's pipe pair: NUL-separated JSON messages,
// commands out on one pipe, replies and events back on the other. A reader thread sorts what
// arrives by session; each session's caller waits for its replies and handles its events on its
// own thread.
#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "common/unique_fd.h"

namespace vellora::generators {

using Deadline = std::chrono::steady_clock::time_point;

// The connection ended (the browser went away) or the session was detached.
class DevToolsClosed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// No answer came before the deadline.
class DevToolsTimeout : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The browser answered a command with an error.
class DevToolsCommandError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace devtools_detail {
struct Connection;
struct Inbox;
}  // namespace devtools_detail

// The commands and events of one session: a target's (flat session id) or the browser's own
// (empty id). Used by one thread at a time.
class DevToolsSession {
 public:
  using EventHandler = std::function<void(const nlohmann::json& event)>;
  using EventPredicate = std::function<bool(const nlohmann::json& event)>;

  DevToolsSession(std::shared_ptr<devtools_detail::Connection> connection, std::string id);
  DevToolsSession(const DevToolsSession&) = delete;
  DevToolsSession& operator=(const DevToolsSession&) = delete;
  ~DevToolsSession();

  const std::string& id() const { return id_; }

  // Sends a command and answers its result, handing every event that arrives meanwhile to
  // on_event. Throws DevToolsCommandError, DevToolsTimeout or DevToolsClosed.
  nlohmann::json call(std::string_view method, const nlohmann::json& params, Deadline deadline,
                      const EventHandler& on_event = {});
  // Sends a command whose reply is not awaited.
  void send(std::string_view method, const nlohmann::json& params);
  // Hands arriving events to until_true until it answers true.
  void wait_for_event(Deadline deadline, const EventPredicate& until_true);

 private:
  nlohmann::json next_message(Deadline deadline);

  std::shared_ptr<devtools_detail::Connection> connection_;
  std::string id_;
  std::shared_ptr<devtools_detail::Inbox> inbox_;
};

class DevToolsPipe {
 public:
  // Takes our ends of the two pipes and starts reading.
  DevToolsPipe(UniqueFd commands, UniqueFd replies);
  DevToolsPipe(const DevToolsPipe&) = delete;
  DevToolsPipe& operator=(const DevToolsPipe&) = delete;
  ~DevToolsPipe();

  // True once the browser's end of the reply pipe has closed.
  bool closed() const;
  // A session for the browser itself (empty id) or for an attached target.
  std::unique_ptr<DevToolsSession> open_session(std::string session_id = {});

 private:
  void read_messages();

  std::shared_ptr<devtools_detail::Connection> connection_;
  UniqueFd replies_;
  UniqueFd stop_event_;
  std::thread reader_;
};

}  // namespace vellora::generators
