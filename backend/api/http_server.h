#pragma once
// The HTTP/1.1 transport: accepts connections on I/O threads and runs every request's handler on a
// worker pool, so no I/O thread ever waits on the database or the renderer.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "api/http_types.h"

namespace vellora::api {

struct HttpServerOptions {
  std::string host;
  std::uint16_t port = 0;  // 0 picks a free port (tests)
  std::size_t io_threads = 2;
  std::size_t worker_threads = 4;
  // The largest body of a request, asked once its method, path and headers have arrived (the
  // body not yet read); a larger body is answered 413. Required.
  std::function<std::size_t(const HttpRequest& head)> body_limit;
  std::size_t header_limit = 64u * 1024u;
  // Time allowed for one whole request to arrive (headers and body); also the idle keep-alive time.
  std::chrono::seconds read_timeout{60};
  // Called on a worker thread; must not throw (the application maps every failure to an answer).
  std::function<HttpResponse(HttpRequest&)> handler;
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
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vellora::api
