#pragma once
// The tests' one HTTP client: a blocking request to 127.0.0.1, answered whole.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace vellora::testing {

struct HttpAnswer {
  int status = 0;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;

  nlohmann::json json() const;
  std::optional<std::string> header(const std::string& lower_case_name) const;
};

struct HttpCall {
  std::string method = "GET";
  std::string target = "/";
  std::map<std::string, std::string> headers{};
  std::optional<std::string> body{};
};

// Sends the call with the Host "127.0.0.1:port" unless its headers name another. A server that
// answers before the body has been sent whole still has its answer read. The answer is checked
// to the observer, if one is set.
HttpAnswer http_request(std::uint16_t port, const HttpCall& call);

// Sees every answer of http_request; the tests set one that checks it against the backend's API
// document (support/api_document_check.cpp), the benchmarks none.
using AnswerObserver = std::function<void(const HttpCall&, const HttpAnswer&)>;
void observe_answers(AnswerObserver observer);
// Sends `bytes` as they are (a request that the call form cannot express, such as one without a
// Host) and reads one answer.
HttpAnswer http_send_raw(std::uint16_t port, const std::string& bytes);
HttpAnswer http_get(std::uint16_t port, const std::string& target);
HttpAnswer http_send_json(std::uint16_t port, const std::string& method, const std::string& target,
                          const nlohmann::json& body);

// A JSON body when given, else none.
HttpAnswer http_call(std::uint16_t port, const std::string& method, const std::string& target,
                     const std::optional<nlohmann::json>& body);
HttpAnswer http_call(std::uint16_t port, const std::string& method, const std::string& target);

// True when something accepts TCP connections on 127.0.0.1:port.
bool port_accepts_connections(std::uint16_t port);
// A port that was free a moment ago.
std::uint16_t free_port();

}  // namespace vellora::testing
