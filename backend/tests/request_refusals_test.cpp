// Requests that the real backend refuses whole, as a hostile web page or a careless client sends
// them: bodies too deep, too large or not JSON, and requests from other sites.
#include <gtest/gtest.h>

#include <boost/asio.hpp>
#include <regex>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "api/route_table.h"
#include "support/backend_process.h"
#include "support/http_client.h"

namespace vellora::testing {
namespace {

using nlohmann::json;

// All project routes sit under this prefix. filled_path and project_count both build their targets
// from it.
constexpr const char* kPrefix = "/api/v1/projects";

std::string repeat(char c, std::size_t times) {
  return std::string(times, c);
}

// A path of the route table with every parameter filled in.
std::string filled_path(std::string_view pattern) {
  // Matches a braced lowercase parameter name, so "/{project_id}/goals" becomes
  // "/api/v1/projects/x/goals". The regex is static, so it is compiled once for every call.
  static const std::regex parameter(R"(\{[a-z_]+\})");
  return kPrefix + std::regex_replace(std::string(pattern), parameter, "x");
}

// Counts the elements of the JSON array listing projects. The tests use this to show that refused
// requests created nothing.
std::size_t project_count(const BackendProcess& backend) {
  return http_get(backend.port(), kPrefix).json().size();
}

// The body is an object whose "name" holds 100,000 nested arrays, with another member after it.
// Every route in the table that takes a body must refuse it with 422 and json_too_deep. The final
// health check shows the process still answers after these inputs.
TEST(RequestRefusals, DeepNestingOnEveryBodyRouteIsA422AndTheServiceLivesOn) {
  BackendProcess backend;
  const std::string nested = repeat('[', 100'000) + repeat(']', 100'000);
  const std::string body = R"({"name": )" + nested + R"(, "zz": 1})";
  for (const api::RouteRow& row : api::PROJECT_ROUTE_TABLE) {
    // Routes declared as taking no body are skipped, since the deep body would not be the case
    // under test for them.
    if (row.body == api::BodySize::none) continue;
    const std::string path = filled_path(row.path);
    const HttpAnswer answer =
        http_request(backend.port(), {.method = std::string(row.method),
                                      .target = path,
                                      .headers = {{"Content-Type", "application/json"}},
                                      .body = body});
    // ASSERT stops the test at the first route that does not answer 422, naming its method and
    // path.
    ASSERT_EQ(answer.status, 422) << row.method << " " << path << ": " << answer.body;
    EXPECT_EQ(answer.json()["detail"],
              json::parse(R"([{"loc": ["body"], "msg": "Input is nested too deeply",
                              "type": "json_too_deep"}])"))
        << row.method << " " << path;
  }
  EXPECT_EQ(http_get(backend.port(), "/api/v1/health").status, 200);
}

// Each route is sent a head declaring one byte more than its limit, with no body. For example, a
// route with kSmallBodyLimit gets kSmallBodyLimit + 1 declared and must answer 413 with that limit
// stated in bytes. The routes listed include kNoBodyLimit ones such as GET health.
TEST(RequestRefusals, EachRouteTakesABodyOfTheSizeItNeedsAndNoMore) {
  BackendProcess backend;
  struct Case {
    std::string method;
    std::string path;
    std::size_t limit;
  };
  const std::vector<Case> cases = {
      {"GET", "/api/v1/health", api::kNoBodyLimit},
      {"POST", filled_path("/{project_id}/archive"), api::kNoBodyLimit},
      {"POST", kPrefix, api::kSmallBodyLimit},
      {"POST", filled_path("/brand-kits/logo"), api::kLogoBodyLimit},
      {"PUT", filled_path("/{project_id}/goals"), api::kLargeBodyLimit},
      {"POST", filled_path("/import"), api::kBackupBodyLimit},
  };
  for (const Case& c : cases) {
    // Only the declared length is sent: the answer comes before any of the body.
    const HttpAnswer answer = http_send_raw(
        backend.port(), c.method + " " + c.path +
                            " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(backend.port()) +
                            "\r\nContent-Length: " + std::to_string(c.limit + 1) + "\r\n\r\n");
    EXPECT_EQ(answer.status, 413) << c.method << " " << c.path;
    EXPECT_EQ(answer.json()["detail"], "The request body is too large: this route takes at most " +
                                           std::to_string(c.limit) + " bytes.")
        << c.method << " " << c.path;
  }

  // A body of exactly the limit is read, and a body that another route would refuse reaches the
  // import's own validation.
  std::string at_limit = R"({"name": "At the limit"})";
  // The JSON is padded with trailing spaces to exactly kSmallBodyLimit bytes. Trailing white space
  // is allowed after a value, so this parses and creates one project.
  at_limit.resize(api::kSmallBodyLimit, ' ');
  EXPECT_EQ(
      http_request(backend.port(), {.method = "POST", .target = kPrefix, .body = at_limit}).status,
      201);
  // The "data" string alone is kSmallBodyLimit bytes, so the whole body exceeds the small limit. A
  // 422 rather than a 413 shows that import used its own larger limit and reached validation.
  const json backup_over_small_limit = {{"data", repeat('a', api::kSmallBodyLimit)}};
  EXPECT_EQ(http_send_json(backend.port(), "POST", filled_path("/import"), backup_over_small_limit)
                .status,
            422);
  // Only the padded request created a project; the import created none.
  EXPECT_EQ(project_count(backend), 1u);
}

TEST(RequestRefusals, ABodyWithAnythingButWhiteSpaceAfterItsValueIsRefused) {
  BackendProcess backend;
  using namespace std::string_literals;
  // The s suffix keeps the embedded NUL and the "garbage" after it in the body. A plain C string
  // would end at the NUL.
  const HttpAnswer answer = http_request(
      backend.port(), {.method = "POST", .target = kPrefix, .body = "{\"name\": \"x\"}\0garbage"s});
  EXPECT_EQ(answer.status, 422);
  EXPECT_EQ(answer.json()["detail"][0]["type"], "json_invalid");
  EXPECT_EQ(project_count(backend), 0u);
}

TEST(RequestRefusals, OtherSitesCannotChangeDataNorReachTheServiceUnderTheirOwnName) {
  BackendProcess backend;
  const std::string port = std::to_string(backend.port());
  // Each call is a POST that would create one project if accepted. The count checks below rely on
  // this.
  auto create_from = [&](std::map<std::string, std::string> headers) {
    // No Content-Type: a page of any origin can send this without asking first.
    return http_request(backend.port(), {.method = "POST",
                                         .target = kPrefix,
                                         .headers = std::move(headers),
                                         .body = R"({"name": "Cross-site"})"});
  };

  // A foreign Origin is refused with 403, and nothing is created.
  const HttpAnswer foreign = create_from({{"Origin", "http://evil.example"}});
  EXPECT_EQ(foreign.status, 403);
  EXPECT_EQ(foreign.json()["detail"], "Requests from this web page's origin may not change data.");
  EXPECT_EQ(project_count(backend), 0u);

  // The desktop origin is accepted, and its value is echoed back in access-control-allow-origin.
  const HttpAnswer desktop = create_from({{"Origin", "vellora://localhost"}});
  EXPECT_EQ(desktop.status, 201) << desktop.body;
  EXPECT_EQ(desktop.header("access-control-allow-origin"), "vellora://localhost");
  EXPECT_EQ(create_from({}).status, 201);
  EXPECT_EQ(create_from({{"Host", "localhost:" + port}}).status, 201);

  // A page whose own name resolves to 127.0.0.1 sends that name as the Host.
  for (const std::string& host : {std::string("evil.example"), "evil.example:" + port}) {
    // GET requests that carry a foreign name, with or without the right port, are refused as a
    // foreign Host even though the connection reached 127.0.0.1.
    const HttpAnswer rebound = http_request(
        backend.port(), {.method = "GET", .target = kPrefix, .headers = {{"Host", host}}});
    EXPECT_EQ(rebound.status, 403) << host;
    EXPECT_EQ(rebound.json()["detail"], "The request's Host is not this service's own address.");
  }
  // A head with no header lines at all, and so no Host, is refused with 403.
  EXPECT_EQ(http_send_raw(backend.port(), "GET /api/v1/projects HTTP/1.1\r\n\r\n").status, 403);
  // Three projects exist: one from the desktop origin, one with no extra headers and one with a
  // localhost Host. The refused requests added none.
  EXPECT_EQ(project_count(backend), 3u);
}

// Repeating Host, Origin, Content-Length or Transfer-Encoding gives 400, whichever copy comes
// first. A Transfer-Encoding other than chunked alone gives 501. Every such refusal closes the
// connection, and none creates a project, even though a body follows the head.
TEST(RequestRefusals, RepeatedHeadersAndUnknownCodingsAreRefusedBeforeTheirBody) {
  BackendProcess backend;
  const std::string own = "127.0.0.1:" + std::to_string(backend.port());
  const std::string create = "POST /api/v1/projects HTTP/1.1\r\n";
  const std::string body = R"({"name": "Framed"})";
  // The header is kept as a whole line, so a case can repeat it exactly as written.
  const std::string length = "Content-Length: " + std::to_string(body.size()) + "\r\n";
  struct Case {
    std::string what;
    std::string head;  // everything but the blank line and the body
    int status;
  };
  const std::vector<Case> cases = {
      {"two Host lines, foreign first",
       create + "Host: evil.example\r\nHost: " + own + "\r\n" + length, 400},
      {"two Host lines, own first", create + "Host: " + own + "\r\nHost: evil.example\r\n" + length,
       400},
      {"two Origin lines",
       create + "Host: " + own +
           "\r\nOrigin: http://evil.example\r\nOrigin: vellora://localhost\r\n" + length,
       400},
      {"two Content-Length lines", create + "Host: " + own + "\r\n" + length + length, 400},
      {"two Transfer-Encoding lines",
       create + "Host: " + own + "\r\nTransfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n",
       400},
      {"a coding before chunked",
       create + "Host: " + own + "\r\nTransfer-Encoding: gzip, chunked\r\n", 501},
      {"a coding that is not chunked",
       create + "Host: " + own + "\r\nTransfer-Encoding: xchunked\r\n", 501},
  };
  for (const Case& c : cases) {
    const HttpAnswer answer = http_send_raw(backend.port(), c.head + "\r\n" + body);
    EXPECT_EQ(answer.status, c.status) << c.what << ": " << answer.body;
    EXPECT_EQ(answer.header("connection"), "close") << c.what;
  }
  EXPECT_EQ(project_count(backend), 0u);

  // A plain chunked body still works.
  std::ostringstream chunked;
  // "Chunked" in mixed case shows that the coding name is matched regardless of case. The chunk
  // size is written in hex: the 18-byte body gives "12". A zero-size chunk then ends the body.
  chunked << create << "Host: " << own << "\r\nTransfer-Encoding: Chunked\r\n\r\n"
          << std::hex << body.size() << "\r\n"
          << body << "\r\n0\r\n\r\n";
  EXPECT_EQ(http_send_raw(backend.port(), chunked.str()).status, 201);
}

TEST(RequestRefusals, AForeignHostOrOriginIsRefusedBeforeAnyOfTheBodyIsRead) {
  BackendProcess backend;
  const std::string own = "127.0.0.1:" + std::to_string(backend.port());
  // Only the head is sent: an answer that waited for the body would never come.
  const std::string huge = "Content-Length: " + std::to_string(api::kBackupBodyLimit) + "\r\n\r\n";
  const std::string import = "POST /api/v1/projects/import HTTP/1.1\r\n";
  const HttpAnswer host = http_send_raw(backend.port(), import + "Host: evil.example\r\n" + huge);
  EXPECT_EQ(host.status, 403);
  EXPECT_EQ(host.json()["detail"], "The request's Host is not this service's own address.");
  const HttpAnswer origin = http_send_raw(
      backend.port(), import + "Host: " + own + "\r\nOrigin: http://evil.example\r\n" + huge);
  EXPECT_EQ(origin.status, 403);
  EXPECT_EQ(origin.json()["detail"], "Requests from this web page's origin may not change data.");
}

// With Expect: 100-continue and a length within the limit, the service sends 100 Continue and
// answers 201 once the body arrives. A length over kSmallBodyLimit gets 413 at once, so the client
// never sends the body.
TEST(RequestRefusals, AClientThatExpectsContinueIsAnsweredBeforeItSendsTheBody) {
  BackendProcess backend;
  const std::string own = "127.0.0.1:" + std::to_string(backend.port());
  const std::string body = R"({"name": "Asked first"})";
  struct Case {
    std::size_t declared;
    std::string first_line;
  };
  const std::vector<Case> cases = {
      {body.size(), "HTTP/1.1 100 Continue"},
      {api::kSmallBodyLimit + 1, "HTTP/1.1 413 "},
  };
  for (const Case& c : cases) {
    // Each case opens its own connection, so the refused case cannot leave bytes that the next
    // case would read.
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket socket(io);
    socket.connect({boost::asio::ip::make_address("127.0.0.1"), backend.port()});
    const std::string head =
        "POST /api/v1/projects HTTP/1.1\r\nHost: " + own +
        "\r\nExpect: 100-continue\r\nContent-Length: " + std::to_string(c.declared) + "\r\n\r\n";
    boost::asio::write(socket, boost::asio::buffer(head));
    std::string reply;
    // read_until may read past the first head into the buffer. The later erase keeps any such
    // bytes for the next read.
    boost::asio::read_until(socket, boost::asio::dynamic_buffer(reply), "\r\n\r\n");
    EXPECT_TRUE(reply.starts_with(c.first_line)) << reply;
    // The 413 case ends here, and its body is never written.
    if (c.declared != body.size()) continue;
    boost::asio::write(socket, boost::asio::buffer(body));
    // Removes the 100 Continue head up to and including its blank line (+4 for "\r\n\r\n"). The
    // next starts_with then checks the final response.
    reply.erase(0, reply.find("\r\n\r\n") + 4);
    boost::asio::read_until(socket, boost::asio::dynamic_buffer(reply), "\r\n\r\n");
    EXPECT_TRUE(reply.starts_with("HTTP/1.1 201 ")) << reply;
  }
  // Only the case that was allowed to continue created a project.
  EXPECT_EQ(project_count(backend), 1u);
}

TEST(RequestRefusals, TheServiceListensOnAHostNameAndSaysPlainlyWhenItCannotListen) {
  // This backend is configured with the host name "localhost" rather than an address, and it must
  // still serve.
  BackendProcess by_name({.env = {{"VELLORA_API_HOST", "localhost"}}});
  EXPECT_EQ(http_get(by_name.port(), "/api/v1/health").status, 200);

  BackendProcess taken(
      {.env = {{"VELLORA_API_PORT", std::to_string(by_name.port())}}, .wait_until_serving = false});
  const auto status = taken.wait_for_exit();
  ASSERT_TRUE(status);
  EXPECT_NE(*status, 0);
  EXPECT_NE(taken.stderr_text().find("Cannot listen on 127.0.0.1:" +
                                     std::to_string(by_name.port()) + ": Address already in use"),
            std::string::npos)
      << taken.stderr_text();
  // stderr must not contain "boost", so the message states only the plain reason and no library
  // wording.
  EXPECT_EQ(taken.stderr_text().find("boost"), std::string::npos) << taken.stderr_text();
}

}  // namespace
}  // namespace vellora::testing
