#pragma once
// The HTTP/1.1 transport: accepts connections on I/O threads and runs every request's handler on a
// worker pool, so no I/O thread ever waits on the database or the renderer; only the quick
// answers that the options name are given on the I/O thread itself.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "api/http_types.h"

namespace vellora::api {

struct HttpServerOptions {
  std::string host;
  std::uint16_t port = 0;  // 0 picks a free port (tests)
  std::size_t io_threads = 2;
  std::size_t worker_threads = 4;
  // Asked first once a request's method, path and headers have arrived (the body not yet read): an
  // answer refuses the request there, and its body is never held in memory. May be empty.
  std::function<std::optional<HttpResponse>(const HttpRequest& head)> refuse_head;
  // The largest body of a request, asked once its method, path and headers have arrived (the
  // body not yet read); a larger body is answered 413. Required.
  std::function<std::size_t(const HttpRequest& head)> body_limit;
  std::size_t header_limit = 64u * 1024u;
  // Time allowed for one whole request to arrive (headers and body); also the idle keep-alive time.
  std::chrono::seconds read_timeout{60};
  // Called on a worker thread; must not throw (the application maps every failure to an answer).
  std::function<HttpResponse(HttpRequest&)> handler;
  // True for a request whose answer is quick and never waits long (the health probe): its handler
  // runs on the I/O thread that read it, sparing the hand-over to a worker and back. May be empty.
  std::function<bool(const HttpRequest& head)> answers_at_once;
  // Called after each answer, for development mode's request log; may be empty.
  std::function<void(const HttpRequest&, int status, const std::string& peer)> on_answered;
};

class HttpServer {
 public:
  explicit HttpServer(HttpServerOptions options);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds and listens on `host` (an address, or a name resolved to its first address, IPv4
  // first); throws std::system_error, whose text is one plain sentence, when that fails.
  void bind();
  std::uint16_t bound_port() const;
  // Serves until stop(); blocks the calling thread.
  void run();
  // Closes the listening socket; open connections are still served.
  void stop_accepting();
  // Waits until no request is being handled or answered, for at most `limit`; false when some
  // still are.
  bool wait_until_idle(std::chrono::milliseconds limit);
  // Ends run(); connections are dropped, and requests whose handler still runs are abandoned.
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vellora::api
