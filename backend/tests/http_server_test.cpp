/*
 * Tests the in-process HTTP server through SmallServer, which binds an ephemeral port with a
 * 1024-byte body limit and runs the server on its own thread; its handler answers with the method,
 * decoded path and body size. The cases cover 413 for bodies over the limit whether declared or
 * chunked, listening on a host name and the error text when binding fails, 408 for a request that
 * stops arriving, several requests on one kept connection, and a stop that refuses new connections
 * while a held request finishes.
 */
#include <gtest/gtest.h>

#include <boost/asio.hpp>
#include <functional>
#include <future>
#include <sstream>
#include <system_error>
#include <thread>

#include <nlohmann/json.hpp>

#include "api/http_server.h"
#include "support/http_client.h"
#include "support/patience.h"

namespace vellora::api {
namespace {

using testing::http_request;

// A body of exactly 1024 bytes is answered; 1025 is refused.
constexpr std::size_t kSmallBodyLimit = 1024;
// Only for the request that stops arriving; every other one has all the time a busy machine needs.
constexpr auto kShortReadTimeout = std::chrono::seconds(1);
// read_timeout is in whole seconds, so the patience limit is cut down to seconds.
constexpr auto kPatientReadTimeout =
    std::chrono::duration_cast<std::chrono::seconds>(testing::kPatienceLimit);

// An in-process server with small limits, so the transport refusals can be seen quickly.
class SmallServer {
 public:
  // before_answer runs inside the handler before the reply, so a test can hold a request in
  // progress.
  explicit SmallServer(std::chrono::seconds read_timeout = kPatientReadTimeout,
                       std::function<void()> before_answer = {}, std::string host = "127.0.0.1") {
    HttpServerOptions options;
    options.host = std::move(host);
    options.port = 0;
    options.body_limit = [](const HttpRequest&) { return kSmallBodyLimit; };
    options.read_timeout = read_timeout;
    options.handler = [before_answer = std::move(before_answer)](HttpRequest& request) {
      if (before_answer) before_answer();
      // For "/echo%20me?x=1" with a 1024-byte body this answers "POST /echo me 1024": the path is
      // decoded and the query left out.
      return HttpResponse::bytes(
          200, "text/plain",
          request.method + " " + request.path + " " + std::to_string(request.body.size()));
    };
    server_ = std::make_unique<HttpServer>(std::move(options));
    // Binding here makes port() valid before run starts on the thread, and a bind error throws
    // from the constructor.
    server_->bind();
    thread_ = std::thread([this] { server_->run(); });
  }
  // stop must come first, otherwise run never returns and join blocks forever.
  ~SmallServer() {
    server_->stop();
    thread_.join();
  }
  std::uint16_t port() const { return server_->bound_port(); }
  HttpServer& server() { return *server_; }

 private:
  std::unique_ptr<HttpServer> server_;
  std::thread thread_;
};

TEST(HttpServer, AnswersBodiesUpToTheLimitAndRefusesLargerOnesWith413) {
  SmallServer server;
  auto fits = http_request(
      server.port(),
      {.method = "POST", .target = "/echo%20me?x=1", .body = std::string(kSmallBodyLimit, 'a')});
  EXPECT_EQ(fits.status, 200);
  EXPECT_EQ(fits.body, "POST /echo me 1024");

  auto too_large = http_request(
      server.port(),
      {.method = "POST", .target = "/", .body = std::string(kSmallBodyLimit + 1, 'a')});
  EXPECT_EQ(too_large.status, 413);
  EXPECT_NE(too_large.body.find("detail"), std::string::npos);
}

TEST(HttpServer, BodiesOverTheLimitGetTheir413AnswerWhateverTheirForm) {
  SmallServer server;
  // A declared length is refused before the body is read; the client still sends all of it and
  // must find the answer rather than a reset connection.
  const std::size_t large = 8 * 1024 * 1024;
  auto declared = http_request(server.port(),
                               {.method = "POST", .target = "/", .body = std::string(large, 'a')});
  EXPECT_EQ(declared.status, 413);
  EXPECT_EQ(declared.json()["detail"],
            "The request body is too large: this route takes at most 1024 bytes.");

  // No declared length: a 1025-byte chunk, its size written in hex as 401, must be refused while
  // it is read.
  const std::string chunk(kSmallBodyLimit + 1, 'a');
  std::ostringstream chunked;
  chunked << "POST / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"
          << std::hex << chunk.size() << "\r\n"
          << chunk << "\r\n0\r\n\r\n";
  EXPECT_EQ(testing::http_send_raw(server.port(), chunked.str()).status, 413);
}

TEST(HttpServer, ListensOnAHostNameAndSaysPlainlyWhyItCannotListen) {
  SmallServer by_name(kPatientReadTimeout, {}, "localhost");
  EXPECT_EQ(http_request(by_name.port(), {.method = "GET", .target = "/a"}).status, 200);

  struct Case {
    std::string host;
    std::uint16_t port;
    std::string expected_text;
  };
  // The first case asks for the port by_name already holds; the second uses a reserved name that
  // never resolves.
  const std::vector<Case> cases = {
      {"127.0.0.1", by_name.port(), "Address already in use"},
      {"no-such-host.invalid", 0, "the host name \"no-such-host.invalid\" does not resolve"},
  };
  for (const Case& c : cases) {
    HttpServerOptions options;
    options.host = c.host;
    options.port = c.port;
    options.handler = [](HttpRequest&) { return HttpResponse::no_content(); };
    options.body_limit = [](const HttpRequest&) { return kSmallBodyLimit; };
    HttpServer server(std::move(options));
    try {
      server.bind();
      ADD_FAILURE() << c.host << ": bound";
    } catch (const std::system_error& error) {
      const std::string text = error.what();
      EXPECT_NE(text.find(c.expected_text), std::string::npos) << text;
      // The message must read plainly, without the networking library's own name.
      EXPECT_EQ(text.find("boost"), std::string::npos) << text;
    }
  }
}

TEST(HttpServer, ARequestThatStopsArrivingGets408) {
  SmallServer server(kShortReadTimeout);
  boost::asio::io_context io;
  boost::asio::ip::tcp::socket socket(io);
  socket.connect({boost::asio::ip::make_address("127.0.0.1"), server.port()});
  // Ten bytes are declared but three sent, so the server waits out the one-second read timeout.
  const std::string partial = "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 10\r\n\r\nabc";
  boost::asio::write(socket, boost::asio::buffer(partial));
  std::string reply;
  boost::system::error_code error;
  std::array<char, 4096> chunk{};
  // Reads until the server closes the connection, when read_some sets an end-of-file error.
  while (!error) {
    std::size_t n = socket.read_some(boost::asio::buffer(chunk), error);
    reply.append(chunk.data(), n);
  }
  EXPECT_TRUE(reply.starts_with("HTTP/1.1 408")) << reply;
}

TEST(HttpServer, KeepsAConnectionForSeveralRequests) {
  SmallServer server;
  boost::asio::io_context io;
  boost::asio::ip::tcp::socket socket(io);
  socket.connect({boost::asio::ip::make_address("127.0.0.1"), server.port()});
  // Two requests pipelined in one write; reading stops once the second answer appears.
  const std::string two = "GET /a HTTP/1.1\r\nHost: x\r\n\r\nGET /b HTTP/1.1\r\nHost: x\r\n\r\n";
  boost::asio::write(socket, boost::asio::buffer(two));
  std::string reply;
  std::array<char, 4096> chunk{};
  while (reply.find("GET /b") == std::string::npos) {
    std::size_t n = socket.read_some(boost::asio::buffer(chunk));
    reply.append(chunk.data(), n);
  }
  EXPECT_NE(reply.find("GET /a 0"), std::string::npos);
  EXPECT_NE(reply.find("GET /b 0"), std::string::npos);
}

TEST(HttpServer, AStopTakesNoNewConnectionAndLetsTheRequestInProgressFinish) {
  std::promise<void> handler_entered;
  std::promise<void> release_handler;
  std::shared_future<void> released = release_handler.get_future().share();
  // The handler signals entry, then blocks until released, keeping a request in progress across
  // the stop.
  SmallServer server(kPatientReadTimeout, [&handler_entered, released] {
    handler_entered.set_value();
    released.wait();
  });
  const std::uint16_t port = server.port();
  auto in_progress = std::async(std::launch::async, [port] {
    return http_request(port, {.method = "GET", .target = "/slow"});
  });
  // Waiting here makes stop_accepting come while the request is inside the handler.
  handler_entered.get_future().wait();

  server.server().stop_accepting();
  EXPECT_TRUE(testing::wait_until([port] { return !testing::port_accepts_connections(port); }));
  // With no time to wait this returns false at once, since the held request is still busy.
  EXPECT_FALSE(server.server().wait_until_idle(std::chrono::milliseconds(0)));

  release_handler.set_value();
  // Once released, the server goes idle within the patience limit and the held request still gets
  // its 200.
  EXPECT_TRUE(server.server().wait_until_idle(testing::kPatienceLimit));
  const auto answer = in_progress.get();
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body, "GET /slow 0");
}

}  // namespace
}  // namespace vellora::api
