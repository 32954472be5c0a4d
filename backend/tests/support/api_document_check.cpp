/*
 * Keeps one copy of the backend's router and OpenAPI document and judges each answer the test
 * client receives against it. disagreement first settles blanket cases: non-API paths, transport
 * refusals, and the shared 403 and 500. It then asks the router which route takes the request and
 * checks the status, media type and JSON body against that route's listed responses. JSON bodies
 * are validated with valijson against schemas parsed once and cached by their text. A static
 * initializer registers the check as the client's answer observer, so every test linked with this
 * file is checked.
 */
#include "support/api_document_check.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <valijson/adapters/nlohmann_json_adapter.hpp>
#include <valijson/schema.hpp>
#include <valijson/schema_parser.hpp>
#include <valijson/validation_results.hpp>
#include <valijson/validator.hpp>

#include "api/api_routes.h"
#include "services/library_files.h"
#include "settings.h"

namespace vellora::testing {
namespace {

using nlohmann::json;

constexpr int kForbidden = 403;
constexpr int kNotFound = 404;
constexpr int kMethodNotAllowed = 405;
constexpr int kPayloadTooLarge = 413;
// Requests that the transport refuses before any route sees them (not valid HTTP, too slow,
// headers too large, an unknown method): the document's description names them.
const std::set<int> kTransportRefusals = {400, 408, 431, 501};
// A fault of the backend: a short plain-text body, deliberately outside the document (the tests
// that break the backend's storage on purpose see it).
constexpr int kInternalError = 500;
constexpr const char* kPlainText = "text/plain";
constexpr const char* kJsonMediaType = "application/json";
constexpr const char* kApiRoot = "/api/v";
constexpr const char* kResponsesPrefix = "#/components/responses/";
// Only the first 300 characters of a failing body go into the message.
constexpr std::size_t kShownBodyChars = 300;

// Drops parameters and trailing spaces, so "application/json; charset=utf-8" gives
// "application/json"; a missing Content-Type gives an empty string.
std::string media_type_of(const HttpAnswer& answer) {
  std::string type = answer.header("content-type").value_or("");
  type = type.substr(0, type.find(';'));
  while (!type.empty() && type.back() == ' ') type.pop_back();
  return type;
}

std::string path_of(const std::string& target) {
  return target.substr(0, target.find('?'));
}

// The backend's routes and document, built as the backend builds them: the router decides which
// route takes a request exactly as the server does.
class ApiDocument {
 public:
  // Initializers run in declaration order (settings_, library_, router_, document_), and each uses
  // the one before it, so the fields must keep that order.
  ApiDocument()
      : library_(settings_.paths.settings_dir, settings_.paths.templates_dir),
        router_(api::build_api_router({settings_, library_})),
        document_(api::build_api_document(settings_, *router_)) {}

  std::string disagreement(const HttpCall& call, const HttpAnswer& answer) {
    // One lock covers the whole check: document_ is reached through non-const operator[], which
    // may insert, and schemas_ grows as new schemas are met.
    const std::lock_guard lock(mutex_);
    const std::string path = path_of(call.target);
    if (call.method == "OPTIONS" || !path.starts_with(kApiRoot)) return {};
    // A plain-text 500 passes unchecked; a 500 in any other media type falls through to the shared
    // InternalError response below.
    if (answer.status == kInternalError && media_type_of(answer) == kPlainText) return {};
    if (kTransportRefusals.contains(answer.status))
      return check_body("a transport refusal", sentence_schema(), answer);
    // 403 and 500 are judged against the shared responses before routing, so they are accepted
    // whatever route took the request.
    if (answer.status == kForbidden) {
      return check_response(document_["components"]["responses"]["Forbidden"], answer,
                            "the shared 403");
    }
    if (answer.status == kInternalError) {
      return check_response(document_["components"]["responses"]["InternalError"], answer,
                            "the shared 500");
    }
    // The router needs only the method and the path without its query to choose a route.
    api::HttpRequest probe{.method = call.method, .path = path};
    const auto matched = router_->match(probe);
    if (std::holds_alternative<api::NoRouteForPath>(matched)) {
      // A body over the smallest limit is refused before the path is looked at.
      if (answer.status != kNotFound && answer.status != kPayloadTooLarge)
        return "a path without a route answered " + status(answer);
      return check_body("DetailSentence", sentence_schema(), answer);
    }
    if (std::holds_alternative<api::MethodNotAllowed>(matched)) {
      if (answer.status != kMethodNotAllowed)
        return "an unlisted method answered " + status(answer);
      if (!answer.header("allow")) return "405 without an Allow header";
      return check_response(document_["components"]["responses"]["MethodNotAllowed"], answer,
                            "the shared 405");
    }
    // The document is keyed by the route's path template and lower-case method, so a GET route is
    // looked up under paths[route.path]["get"].
    const api::Route& route = *std::get<api::RouteMatch>(matched).route;
    const std::string method = lower(route.method);
    const json& responses = document_["paths"][route.path][method]["responses"];
    const std::string code = std::to_string(answer.status);
    const std::string where = route.method + " " + route.path + " " + code;
    if (!responses.contains(code)) return "status " + code + " is not listed for " + where;
    return check_response(responses[code], answer, where);
  }

 private:
  static std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  }

  static std::string status(const HttpAnswer& answer) { return std::to_string(answer.status); }

  static json sentence_schema() { return {{"$ref", "#/components/schemas/DetailSentence"}}; }

  // One level of $ref is followed by stripping the prefix: "#/components/responses/NotFound" reads
  // components.responses.NotFound. A response without content demands an empty body, and a
  // non-JSON media type is only checked for being listed.
  std::string check_response(const json& listed, const HttpAnswer& answer,
                             const std::string& where) {
    const json* response = &listed;
    if (const auto ref = listed.find("$ref"); ref != listed.end()) {
      const std::string name = ref->get<std::string>().substr(std::string(kResponsesPrefix).size());
      response = &document_["components"]["responses"][name];
    }
    if (!response->contains("content")) {
      if (!answer.body.empty()) return where + " has no body in the document but sent one";
      return {};
    }
    const std::string media_type = media_type_of(answer);
    const json& content = (*response)["content"];
    if (!content.contains(media_type))
      return where + " sent the media type \"" + media_type + "\", which is not listed";
    if (media_type != kJsonMediaType) return {};
    return check_body(where + " " + media_type, content[media_type]["schema"], answer);
  }

  // Returns empty when the body parses and fits the schema. Otherwise the message holds every
  // valijson error with its context path joined, then the start of the body.
  std::string check_body(const std::string& where, const json& schema, const HttpAnswer& answer) {
    json body;
    try {
      body = json::parse(answer.body);
    } catch (const json::parse_error&) {
      return where + ": the body is not JSON";
    }
    valijson::ValidationResults results;
    valijson::adapters::NlohmannJsonAdapter target(body);
    if (validator_.validate(validator_for(schema), target, &results)) return {};
    std::string text = where + ": the body does not fit the schema " + schema.dump() + ":";
    valijson::ValidationResults::Error error;
    while (results.popError(error)) {
      std::string context;
      for (const auto& part : error.context) context += part;
      text += "\n  " + context + ": " + error.description;
    }
    return text + "\n  body: " + answer.body.substr(0, kShownBodyChars);
  }

  // The schema with the document's components beside it, so that its references resolve.
  const valijson::Schema& validator_for(const json& schema) {
    // Keyed by the schema's JSON text, so each distinct schema is parsed once; unique_ptr keeps
    // each Schema in place, so returned references stay valid as the map grows.
    const std::string key = schema.dump();
    auto found = schemas_.find(key);
    if (found != schemas_.end()) return *found->second;
    json rooted = schema;
    // Copying components into the schema's own root lets "#/components/..." references resolve
    // inside it.
    rooted["components"] = document_["components"];
    auto parsed = std::make_unique<valijson::Schema>();
    valijson::SchemaParser parser(valijson::SchemaParser::kDraft7);
    valijson::adapters::NlohmannJsonAdapter adapter(rooted);
    parser.populateSchema(adapter, *parsed);
    return *schemas_.emplace(key, std::move(parsed)).first->second;
  }

  std::mutex mutex_;
  const Settings settings_;
  const services::LibraryFiles library_;  // never read: the handlers are never called
  std::unique_ptr<api::Router> router_;
  json document_;
  valijson::Validator validator_;
  std::map<std::string, std::unique_ptr<valijson::Schema>> schemas_;
};

ApiDocument& api_document() {
  // Built at the first checked answer, not at start-up.
  static ApiDocument document;
  return document;
}

}  // namespace

std::string answer_disagreement(const HttpCall& call, const HttpAnswer& answer) {
  return api_document().disagreement(call, answer);
}

namespace {

void check_answer_against_document(const HttpCall& call, const HttpAnswer& answer) {
  const std::string disagreement = answer_disagreement(call, answer);
  if (!disagreement.empty()) {
    ADD_FAILURE() << call.method << " " << call.target << ": " << disagreement;
  }
}

// Set before main runs, so that every test's answers are checked.
[[maybe_unused]] const bool kChecksAnswers = [] {
  // answer_observer is a function-local static, so registering from this static initializer works
  // in whatever order translation units are initialized.
  observe_answers(check_answer_against_document);
  return true;
}();

}  // namespace

}  // namespace vellora::testing
