#pragma once
// Every answer the tests' HTTP client receives is checked against the backend's own OpenAPI
// document: its status is listed for the route that took the request, its media type is one
// listed there, and a JSON body is valid against the listed schema. A mismatch fails the test
// that made the request. Linking this file into a test program turns the check on.
#include <string>

#include "support/http_client.h"

namespace vellora::testing {

// What is wrong with `answer` to `call` by the document; empty when nothing is.
std::string answer_disagreement(const HttpCall& call, const HttpAnswer& answer);

}  // namespace vellora::testing
