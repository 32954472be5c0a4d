#include "api/http_server.h"
#include "text/ascii.h"

#include <fcntl.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/url/parse.hpp>
#include <boost/url/url_view.hpp>
#include <cctype>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace vellora::api {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

constexpr std::size_t kReadBufferReserve = 64 * 1024;
constexpr unsigned kHttp11 = 11;
constexpr std::chrono::seconds kRefusalWriteTime{5};
constexpr std::size_t kDrainChunk = 16 * 1024;
constexpr std::string_view kChunked = "chunked";
constexpr std::string_view kContinue = "100-continue";
// Header fields that a request may carry once at most.
constexpr std::array<std::pair<http::field, std::string_view>, 4> kSingleFields{{
    {http::field::host, "Host"},
    {http::field::origin, "Origin"},
    {http::field::content_length, "Content-Length"},
    {http::field::transfer_encoding, "Transfer-Encoding"},
}};
// A request body this large leaves much freed memory behind once it is handled.
constexpr std::size_t kReturnMemoryAfterBody = 8 * 1024 * 1024;
// More than the largest body any route takes.
constexpr std::size_t kMaxDrainedBytes = std::size_t{1} << 30;

http::response<http::string_body> transport_refusal(http::status status, std::string_view detail,
                                                    unsigned version) {
  http::response<http::string_body> response{status, version};
  response.set(http::field::content_type, "application/json");
  response.body() = nlohmann::json{{"detail", detail}}.dump();
  response.keep_alive(false);
  response.prepare_payload();
  return response;
}

// Splits the request target into a decoded path and decoded query pairs.
std::optional<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>
split_target(std::string_view target) {
  auto parsed = boost::urls::parse_origin_form(target);
  if (!parsed) return std::nullopt;
  const boost::urls::url_view& url = *parsed;
  std::vector<std::pair<std::string, std::string>> query;
  for (auto param : url.params()) query.emplace_back(param.key, param.has_value ? param.value : "");
  return std::make_pair(std::string(url.path()), std::move(query));
}

// Boost's own error text names its source file and line; the caller's sentence needs only what
// went wrong.
[[noreturn]] void throw_plain_system_error(const beast::error_code& error) {
  throw std::system_error(std::error_code(error.value(), std::system_category()));
}

// The address to listen on: `host` itself when it is a numeric address, else the first address
// that the name resolves to, IPv4 first (clients and the desktop program's port probe use
// 127.0.0.1).
tcp::endpoint resolve_listen_endpoint(asio::io_context& io, const std::string& host,
                                      std::uint16_t port) {
  beast::error_code error;
  const auto address = asio::ip::make_address(host, error);
  if (!error) return {address, port};
  tcp::resolver resolver(io);
  const auto results =
      resolver.resolve(host, std::to_string(port), tcp::resolver::numeric_service, error);
  if (error || results.empty()) {
    throw std::system_error(std::make_error_code(std::errc::address_not_available),
                            "the host name \"" + host + "\" does not resolve to an address");
  }
  for (const auto& result : results)
    if (result.endpoint().address().is_v4()) return result.endpoint();
  return results.begin()->endpoint();
}

// Counts the requests from their arrival to the end of their answer, so that a stop can let
// them finish.
class RequestsInProgress {
 public:
  // Counted until the returned token goes.
  std::shared_ptr<void> begin() {
    {
      std::lock_guard lock(mutex_);
      ++count_;
    }
    return std::shared_ptr<void>(nullptr, [this](void*) {
      std::lock_guard lock(mutex_);
      if (--count_ == 0) idle_.notify_all();
    });
  }

  bool wait_until_idle(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, limit, [this] { return count_ == 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable idle_;
  std::size_t count_ = 0;
};

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(tcp::socket socket, const HttpServerOptions& options, asio::thread_pool& workers,
             RequestsInProgress& requests)
      : stream_(std::move(socket)),
        deadline_(stream_.get_executor()),
        options_(options),
        workers_(workers),
        requests_(requests) {
    buffer_.reserve(kReadBufferReserve);
    beast::error_code ignored;
    auto endpoint = stream_.socket().remote_endpoint(ignored);
    peer_ = endpoint.address().to_string() + ":" + std::to_string(endpoint.port());
    local_port_ = stream_.socket().local_endpoint(ignored).port();
  }

  void start() { read_next(); }

 private:
  void read_next() {
    parser_.emplace();
    // No limit while the header arrives: the route it names sets the limit (on_header).
    parser_->body_limit(boost::none);
    parser_->header_limit(static_cast<std::uint32_t>(options_.header_limit));
    // Our own deadline rather than the stream's: the stream closes the socket when its time runs
    // out, and a request that stopped arriving must still get its 408.
    timed_out_ = false;
    deadline_.expires_after(options_.read_timeout);
    deadline_.async_wait([weak = weak_from_this()](beast::error_code error) {
      auto self = weak.lock();
      if (error || !self) return;
      self->timed_out_ = true;
      beast::error_code ignored;
      self->stream_.socket().cancel(ignored);
    });
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = shared_from_this()](beast::error_code error, std::size_t) {
                              self->on_header(error);
                            });
  }

  void on_header(beast::error_code error) {
    if (error) return on_read_failure(error);
    const auto& header = parser_->get();
    version_ = header.version();
    // A second Host or Origin would let one line pass the checks and the other be used; a second
    // length or coding leaves the body's end in doubt (RFC 9112).
    for (const auto& [field, name] : kSingleFields) {
      if (header.count(field) > 1) {
        return refuse(http::status::bad_request,
                      "The request repeats its " + std::string(name) + " header.");
      }
    }
    // The parser knows where a chunked body ends, and nothing else: any other coding would be read
    // as plain bytes or its body as the next request.
    if (const auto coding = header.find(http::field::transfer_encoding);
        coding != header.end() && !text::equals_ignoring_ascii_case(coding->value(), kChunked)) {
      return refuse(http::status::not_implemented,
                    "The request's transfer coding is not supported: only chunked is.");
    }
    auto target = split_target(header.target());
    if (!target) return refuse(http::status::bad_request, "The request target is not valid.");

    request_ = HttpRequest{};
    request_.method = std::string(header.method_string());
    request_.path = std::move(target->first);
    request_.query = std::move(target->second);
    for (const auto& field : header)
      request_.headers[text::ascii_lower(field.name_string())] = field.value();
    request_.local_port = local_port_;

    if (options_.refuse_head) {
      if (std::optional<HttpResponse> refusal = options_.refuse_head(request_)) {
        if (options_.on_answered) options_.on_answered(request_, refusal->status, peer_);
        return send_refusal(beast_response(std::move(*refusal), /*keep_alive=*/false));
      }
    }

    const std::size_t limit = options_.body_limit(request_);
    // A declared length is checked here, before any of the body is read; a chunked body is
    // counted by the parser as it arrives.
    if (const auto length = parser_->content_length(); length && *length > limit)
      return refuse_too_large(limit);
    parser_->body_limit(limit);
    body_limit_ = limit;
    if (const auto expect = header.find(http::field::expect);
        expect != header.end() && version_ >= kHttp11 &&
        text::equals_ignoring_ascii_case(expect->value(), kContinue)) {
      // The client waits for this before it sends the body.
      auto interim =
          std::make_shared<http::response<http::empty_body>>(http::status::continue_, version_);
      return http::async_write(
          stream_, *interim,
          [self = shared_from_this(), interim](beast::error_code error, std::size_t) {
            if (error) return self->close();
            self->read_body();
          });
    }
    read_body();
  }

  void read_body() {
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code error, std::size_t) {
                       self->on_read(error);
                     });
  }

  void on_read(beast::error_code error) {
    if (error) return on_read_failure(error);
    deadline_.cancel();
    auto request = parser_->release();
    keep_alive_ = request.keep_alive();
    version_ = request.version();
    request_.body = std::move(request.body());

    in_progress_ = requests_.begin();

    if (options_.answers_at_once && options_.answers_at_once(request_)) {
      HttpResponse answer = options_.handler(request_);
      if (options_.on_answered) options_.on_answered(request_, answer.status, peer_);
      return write(std::move(answer));
    }
    asio::post(workers_, [self = shared_from_this(), plain = std::move(request_)]() mutable {
      const std::size_t body_bytes = plain.body.size();
      HttpResponse answer = self->options_.handler(plain);
      if (body_bytes >= kReturnMemoryAfterBody) {
        // The allocator keeps what a large request freed for itself; it goes back to the system.
        std::string().swap(plain.body);
        ::malloc_trim(0);
      }
      if (self->options_.on_answered) self->options_.on_answered(plain, answer.status, self->peer_);
      asio::post(self->stream_.get_executor(),
                 [self, answer = std::move(answer)]() mutable { self->write(std::move(answer)); });
    });
  }

  void on_read_failure(beast::error_code error) {
    deadline_.cancel();
    if (timed_out_) {
      if (parser_->got_some())
        return refuse(http::status::request_timeout, "The request did not arrive in time.");
      return close();
    }
    if (error == http::error::end_of_stream || error == asio::error::connection_reset ||
        error == asio::error::eof) {
      return close();
    }
    if (error == http::error::body_limit) return refuse_too_large(body_limit_);
    if (error == http::error::header_limit) {
      return refuse(http::status::request_header_fields_too_large,
                    "The request headers are too large.");
    }
    refuse(http::status::bad_request, "The request is not valid HTTP.");
  }

  std::shared_ptr<http::response<http::string_body>> beast_response(HttpResponse answer,
                                                                    bool keep_alive) const {
    auto response = std::make_shared<http::response<http::string_body>>(
        static_cast<http::status>(answer.status), version_);
    if (!answer.content_type.empty()) response->set(http::field::content_type, answer.content_type);
    for (const auto& [name, value] : answer.headers) response->set(name, value);
    response->body() = std::move(answer.body);
    response->keep_alive(keep_alive);
    response->prepare_payload();
    return response;
  }

  void write(HttpResponse answer) {
    auto response = beast_response(std::move(answer), keep_alive_);
    http::async_write(stream_, *response,
                      [self = shared_from_this(), response](beast::error_code error, std::size_t) {
                        self->in_progress_.reset();
                        if (error || !response->keep_alive()) return self->close();
                        self->read_next();
                      });
  }

  void refuse_too_large(std::size_t limit) {
    refuse(http::status::payload_too_large,
           "The request body is too large: this route takes at most " + std::to_string(limit) +
               " bytes.");
  }

  void refuse(http::status status, std::string_view detail) {
    send_refusal(std::make_shared<http::response<http::string_body>>(
        transport_refusal(status, detail, version_)));
  }

  // Answers a request whose body is not read, then closes the connection.
  void send_refusal(std::shared_ptr<http::response<http::string_body>> response) {
    deadline_.cancel();
    stream_.expires_after(kRefusalWriteTime);
    // Taken before the call: the handler below owns the answer, and the order in which the
    // call's arguments are made is not fixed.
    auto& message = *response;
    http::async_write(stream_, message,
                      [self = shared_from_this(), response = std::move(response)](
                          beast::error_code error, std::size_t) {
                        if (error) return self->close();
                        self->drain_and_close();
                      });
  }

  // The client may still be sending the request that was refused. Closing with its bytes unread
  // would reset the connection and could lose the answer, so they are read and dropped until the
  // client closes (or stops sending, or sends more than any route takes).
  void drain_and_close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    drained_ = 0;
    drain_next();
  }

  void drain_next() {
    stream_.expires_after(options_.read_timeout);
    stream_.async_read_some(
        asio::buffer(drain_buffer_),
        [self = shared_from_this()](beast::error_code error, std::size_t bytes) {
          self->drained_ += bytes;
          if (error || self->drained_ > kMaxDrainedBytes) return self->close();
          self->drain_next();
        });
  }

  void close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.socket().close(ignored);
  }

  beast::tcp_stream stream_;
  asio::steady_timer deadline_;
  bool timed_out_ = false;
  const HttpServerOptions& options_;
  asio::thread_pool& workers_;
  RequestsInProgress& requests_;
  std::shared_ptr<void> in_progress_;  // while a request is handled and answered
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  HttpRequest request_;
  std::size_t body_limit_ = 0;
  std::array<char, kDrainChunk> drain_buffer_{};
  std::size_t drained_ = 0;
  bool keep_alive_ = true;
  unsigned version_ = kHttp11;
  std::string peer_;
  std::uint16_t local_port_ = 0;
};

}  // namespace

// Each I/O thread runs an I/O context of its own, and each connection belongs to one of them, so
// a connection's handlers never run on two threads at once and need no strand, and the threads
// share no queue.
struct HttpServer::Impl {
  explicit Impl(HttpServerOptions opts)
      : options(std::move(opts)), workers(options.worker_threads) {
    const std::size_t count = std::max<std::size_t>(1, options.io_threads);
    for (std::size_t i = 0; i < count; ++i) {
      auto& io = contexts.emplace_back(std::make_unique<asio::io_context>(1));
      serving.emplace_back(io->get_executor());
    }
    acceptor.emplace(*contexts.front());
  }

  asio::io_context& first() { return *contexts.front(); }

  void accept() {
    asio::io_context& io = *contexts[next_context];
    next_context = (next_context + 1) % contexts.size();
    acceptor->async_accept(io, [this](beast::error_code error, tcp::socket socket) {
      if (error == asio::error::operation_aborted) return;
      if (!error) {
        socket.set_option(tcp::no_delay(true), error);
        std::make_shared<Connection>(std::move(socket), options, workers, requests)->start();
      }
      accept();
    });
  }

  HttpServerOptions options;
  RequestsInProgress requests;
  std::vector<std::unique_ptr<asio::io_context>> contexts;
  std::size_t next_context = 0;  // used by the accepting thread only
  // Keep run() going once the listening socket is closed, until stop(): answers of requests
  // still in progress are written on these threads.
  std::vector<asio::executor_work_guard<asio::io_context::executor_type>> serving;
  asio::thread_pool workers;
  std::optional<tcp::acceptor> acceptor;
};

HttpServer::HttpServer(HttpServerOptions options)
    : impl_(std::make_unique<Impl>(std::move(options))) {
  if (!impl_->options.handler || !impl_->options.body_limit)
    throw std::invalid_argument("HttpServer needs a handler and a body limit");
}

HttpServer::~HttpServer() {
  stop();
  impl_->workers.join();
}

void HttpServer::bind() {
  const auto endpoint =
      resolve_listen_endpoint(impl_->first(), impl_->options.host, impl_->options.port);
  auto& acceptor = *impl_->acceptor;
  beast::error_code error;
  acceptor.open(endpoint.protocol(), error);
  if (!error) acceptor.set_option(asio::socket_base::reuse_address(true), error);
  if (!error) acceptor.bind(endpoint, error);
  if (!error) acceptor.listen(asio::socket_base::max_listen_connections, error);
  if (error) throw_plain_system_error(error);
  // A development-mode restart replaces the program image; the listening socket must not survive
  // it.
  ::fcntl(acceptor.native_handle(), F_SETFD, FD_CLOEXEC);
}

std::uint16_t HttpServer::bound_port() const {
  return impl_->acceptor->local_endpoint().port();
}

void HttpServer::run() {
  impl_->accept();
  std::vector<std::thread> extra;
  for (std::size_t i = 1; i < impl_->contexts.size(); ++i)
    extra.emplace_back([io = impl_->contexts[i].get()] { io->run(); });
  impl_->first().run();
  for (auto& thread : extra) thread.join();
}

void HttpServer::stop_accepting() {
  // The acceptor belongs to the I/O threads.
  asio::post(impl_->first(), [this] {
    beast::error_code ignored;
    impl_->acceptor->close(ignored);
  });
}

bool HttpServer::wait_until_idle(std::chrono::milliseconds limit) {
  return impl_->requests.wait_until_idle(limit);
}

void HttpServer::stop() {
  for (auto& io : impl_->contexts) io->stop();
}

}  // namespace vellora::api
