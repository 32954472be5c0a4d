/*
 * Checks, before parse_body reads a request body, that the body is present and declared as JSON.
 * Any refusal is thrown as a single validation error located at "body", with a message and an
 * error type.
 */
#include "api/request_body.h"
#include "text/ascii.h"

#include <algorithm>
#include <cctype>
#include <string>

#include <nlohmann/json.hpp>

#include "schemas/validation_error.h"

namespace vellora::api {
namespace {

[[noreturn]] void refuse_body(std::string msg, std::string type) {
  throw schemas::ValidationError(
      {{nlohmann::json::array({"body"}), std::move(msg), std::move(type)}});
}

bool declares_json(const HttpRequest& request) {
  auto declared = request.header("content-type");
  if (!declared) return true;
  // Parameters after the first ';' are dropped and all whitespace is removed before lower-casing.
  // For example, "Application/JSON ; charset=utf-8" becomes "application/json".
  std::string media(declared->substr(0, declared->find(';')));
  media.erase(
      std::remove_if(media.begin(), media.end(), [](unsigned char c) { return std::isspace(c); }),
      media.end());
  media = text::ascii_lower(media);
  if (media.empty() || media == "application/json") return true;
  // The size check requires at least one character before "+json". So "application/problem+json"
  // passes, while a bare "+json" is refused.
  const std::string suffix = "+json";
  return media.size() > suffix.size() &&
         media.compare(media.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

void require_json_body(const HttpRequest& request) {
  // Emptiness is checked first, so an empty body is reported as "missing" even when its media type
  // is also wrong.
  if (request.body.empty()) refuse_body("Field required", "missing");
  if (!declares_json(request)) {
    refuse_body("The request body must be sent with the media type application/json.",
                "json_media_type");
  }
}

}  // namespace vellora::api
