/*
 * Provides a blocking HTTP/1.1 client over loopback, built on Boost.Beast. Each call opens a fresh
 * connection, writes one request, reads one answer and shuts the socket. Answers from http_request
 * pass through an optional process-wide observer, which the document check registers;
 * http_send_raw bypasses it. The other helpers build an HttpCall and go through http_request.
 */
#include "support/http_client.h"

#include <algorithm>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cctype>
#include <nlohmann/json.hpp>

namespace vellora::testing {
namespace {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

// 1 GiB, far above the parser's default body limit, so large answers are read whole.
constexpr std::uint64_t kAnswerBodyLimit = 1ull << 30;
// Beast writes an HTTP version as major times ten plus minor, so 11 is HTTP/1.1.
constexpr unsigned kHttp11 = 11;

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

tcp::endpoint loopback(std::uint16_t port) {
  return {asio::ip::make_address("127.0.0.1"), port};
}

AnswerObserver& answer_observer() {
  static AnswerObserver observer;
  return observer;
}

}  // namespace

void observe_answers(AnswerObserver observer) {
  answer_observer() = std::move(observer);
}

// Names must be given in lower case, since read_answer stores them lowered; of repeated fields
// only the last is kept.
std::optional<std::string> HttpAnswer::header(const std::string& lower_case_name) const {
  auto it = headers.find(lower_case_name);
  if (it == headers.end()) return std::nullopt;
  return it->second;
}

namespace {

HttpAnswer read_answer(tcp::socket& socket) {
  beast::flat_buffer buffer;
  http::response_parser<http::string_body> parser;
  parser.body_limit(kAnswerBodyLimit);
  // Without an error_code argument, a read failure throws.
  http::read(socket, buffer, parser);
  auto response = parser.release();

  HttpAnswer answer;
  answer.status = static_cast<int>(response.result_int());
  for (const auto& field : response)
    answer.headers[lower(std::string(field.name_string()))] = field.value();
  answer.body = std::move(response.body());
  beast::error_code ignored;
  // A failed shutdown, such as on a connection the server already closed, is ignored.
  socket.shutdown(tcp::socket::shutdown_both, ignored);
  return answer;
}

}  // namespace

HttpAnswer http_request(std::uint16_t port, const HttpCall& call) {
  asio::io_context io;
  tcp::socket socket(io);
  socket.connect(loopback(port));

  http::request<http::string_body> request{http::string_to_verb(call.method), call.target, kHttp11};
  request.set(http::field::host, "127.0.0.1:" + std::to_string(port));
  // set replaces an existing field, so a caller's Host header overrides the one above.
  for (const auto& [name, value] : call.headers) request.set(name, value);
  if (call.body) {
    request.body() = *call.body;
    // prepare_payload sets Content-Length from the body.
    request.prepare_payload();
  }
  // A refusal may come before the body is sent whole; the answer is read all the same.
  beast::error_code write_error;
  // The write error is ignored so that a server that answers early, for example with a 413, and
  // closes still has its answer read.
  http::write(socket, request, write_error);
  HttpAnswer answer = read_answer(socket);
  if (const AnswerObserver& observe = answer_observer()) observe(call, answer);
  return answer;
}

HttpAnswer http_send_raw(std::uint16_t port, const std::string& bytes) {
  asio::io_context io;
  tcp::socket socket(io);
  socket.connect(loopback(port));
  beast::error_code write_error;
  // Raw answers are not passed to the observer.
  asio::write(socket, asio::buffer(bytes), write_error);
  return read_answer(socket);
}

HttpAnswer http_get(std::uint16_t port, const std::string& target) {
  return http_request(port, {.method = "GET", .target = target});
}

nlohmann::json HttpAnswer::json() const {
  return nlohmann::json::parse(body);
}

HttpAnswer http_send_json(std::uint16_t port, const std::string& method, const std::string& target,
                          const nlohmann::json& body) {
  return http_request(port, {.method = method,
                             .target = target,
                             .headers = {{"Content-Type", "application/json"}},
                             .body = body.dump()});
}

HttpAnswer http_call(std::uint16_t port, const std::string& method, const std::string& target,
                     const std::optional<nlohmann::json>& body) {
  if (body) return http_send_json(port, method, target, *body);
  // With no body, the call goes to the bodiless overload, which sends no Content-Type.
  return http_call(port, method, target);
}

HttpAnswer http_call(std::uint16_t port, const std::string& method, const std::string& target) {
  return http_request(port, {.method = method, .target = target});
}

bool port_accepts_connections(std::uint16_t port) {
  asio::io_context io;
  tcp::socket socket(io);
  beast::error_code error;
  socket.connect(loopback(port), error);
  return !error;
}

std::uint16_t free_port() {
  asio::io_context io;
  // Binding port 0 lets the system choose a port; the acceptor closes on return, leaving that port
  // unbound.
  tcp::acceptor acceptor(io, loopback(0));
  return acceptor.local_endpoint().port();
}

}  // namespace vellora::testing
