// A seeded run of requests over every operation of the API document, both valid ones built from
// the request schemas and schema-invalid ones: the tests' HTTP client checks every answer's
// status, media type and body against the document (support/api_document_check.h), and no
// answer may be a 5xx. The renderer is the real one: the template previews render, and the
// exports of the new, incomplete projects are refused.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <random>
#include <set>

#include <nlohmann/json.hpp>

#include "api/route_table.h"
#include "support/api_document_check.h"
#include "support/backend_process.h"
#include "support/http_client.h"

namespace vellora::testing {
namespace {

using nlohmann::json;

// Joined with each route-table row's path to match the document's paths, and the base of the list
// requests.
constexpr const char* kProjectsPrefix = "/api/v1/projects";
constexpr const char* kSchemasPrefix = "#/components/schemas/";
// Fixed, so every run makes the same sequence of values and a failure can be replayed.
constexpr std::uint32_t kSeed = 20261216;
// With 12 invalid requests per operation, each of the four kinds of break below runs three times.
constexpr int kValidRequestsPerOperation = 12;
constexpr int kInvalidRequestsPerOperation = 12;
// Bounds that keep generated values small: records nest, lists and words stay short.
constexpr int kDeepestNesting = 8;
constexpr std::int64_t kLongestList = 3;
constexpr std::int64_t kLongestWord = 12;
// Every answer's status must stay below this.
constexpr int kFirstServerError = 500;

// Percent-encodes every byte except ASCII letters, digits, "-", "_" and ".". A space, byte 0x20,
// becomes "%20", since its high nibble 2 and low nibble 0 index kHex.
std::string url_encoded(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) != 0 || c == '-' || c == '_' || c == '.') {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
  return out;
}

// Makes request values from the document's schemas, reproducibly for one seed.
class ValueMaker {
 public:
  // The maker keeps only a reference to the document, so the document must outlive it.
  ValueMaker(const json& document, std::uint32_t seed) : document_(document), random_(seed) {}

  // Follows "$ref" links of the form "#/components/schemas/Name" until it reaches a schema with
  // none. A link to a name the document lacks throws from at().
  const json& resolved(const json& schema) const {
    const json* at = &schema;
    while (at->is_object() && at->contains("$ref")) {
      const std::string name =
          at->at("$ref").get<std::string>().substr(std::string_view(kSchemasPrefix).size());
      at = &document_.at("components").at("schemas").at(name);
    }
    return *at;
  }

  bool chance() { return std::uniform_int_distribution<int>(0, 1)(random_) == 1; }
  // A uniform number in [low, high]; a high below low is raised to low, so between(0, -1) gives 0.
  std::int64_t between(std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, std::max(low, high))(random_);
  }
  // The list must not be empty: between(0, -1) gives index 0, and at() then throws.
  template <class List>
  const auto& pick(const List& items) {
    return items.at(static_cast<std::size_t>(between(0, std::ssize(items) - 1)));
  }

  // The length runs from min_length to at most 12 more, capped by max_length; min 3 and max 100
  // give 3 to 15. The letters include a space and a hyphen, so a word can need encoding in a URL.
  std::string word(std::int64_t min_length, std::int64_t max_length) {
    static constexpr std::string_view kLetters = "abcdefghij klmnop-0123456789";
    const std::int64_t length =
        between(min_length, std::min(max_length, min_length + kLongestWord));
    std::string text;
    for (std::int64_t i = 0; i < length; ++i) text += pick(kLetters);
    return text;
  }

  // A value that fits `schema` by its JSON Schema (the business rules may still refuse it).
  json valid(const json& schema_or_ref, int depth = 0) {
    const json& schema = resolved(schema_or_ref);
    // A schema that is not an object sets no rule, and null is returned.
    if (!schema.is_object()) return nullptr;  // any value
    // An enum or a union is checked before "type": the result is one listed member, or a value for
    // one randomly chosen branch.
    if (schema.contains("enum")) return pick(schema.at("enum"));
    if (schema.contains("anyOf")) return valid(pick(schema.at("anyOf")), depth + 1);
    if (schema.contains("oneOf")) return valid(pick(schema.at("oneOf")), depth + 1);
    const std::string type = schema.value("type", "");
    if (type == "object") return valid_object(schema, depth);
    if (type == "array") {
      const std::int64_t min_items = schema.value("minItems", std::int64_t{0});
      // Without maxItems, the upper bound is minItems plus 3.
      const std::int64_t max_items = schema.value("maxItems", min_items + kLongestList);
      // At nesting depth 8 or more, an array gets exactly minItems entries, so schemas that
      // contain themselves still end.
      const std::int64_t count =
          depth >= kDeepestNesting
              ? min_items
              : between(min_items, std::min(max_items, min_items + kLongestList));
      json list = json::array();
      for (std::int64_t i = 0; i < count; ++i) list.push_back(valid(schema.at("items"), depth + 1));
      return list;
    }
    if (type == "string") {
      const std::string format = schema.value("format", "");
      // The month runs from 01 to 09 and the day from 10 to 19, so every string is a real calendar
      // day.
      if (format == "date")
        return "2026-0" + std::to_string(between(1, 9)) + "-1" + std::to_string(between(0, 9));
      if (format == "date-time") return "2026-03-04T05:06:07+00:00";
      return word(schema.value("minLength", std::int64_t{0}),
                  schema.value("maxLength", kLongestWord));
    }
    // Without bounds, integers run from 0 to 100.
    if (type == "integer") {
      return between(schema.value("minimum", std::int64_t{0}),
                     schema.value("maximum", std::int64_t{100}));
    }
    if (type == "boolean") return chance();
    return nullptr;  // any value
  }

  // A value that breaks `schema`: a wrong type, an undeclared key or a text over its limit.
  json invalid(const json& schema_or_ref) {
    // Starts from a valid value and breaks one randomly chosen declared member.
    const json& schema = resolved(schema_or_ref);
    json value = valid(schema);
    // A value that is not an object, or a schema with no declared members, is replaced whole by a
    // two-string array.
    if (!value.is_object() || !schema.contains("properties")) return json::array({"not", "it"});
    const auto& properties = schema.at("properties");
    std::vector<std::string> names;
    for (const auto& [name, property] : properties.items()) names.push_back(name);
    const std::string& name = pick(names);
    const json& property = resolved(properties.at(name));
    // Three breaks with equal chance: an undeclared key, a member of the wrong JSON type, or a
    // member that is too long or left out.
    switch (between(0, 2)) {
      case 0:
        value["not_a_declared_member"] = 1;
        break;
      case 1:
        // An object-typed member gets the number 1; any other member gets an empty object.
        value[name] = property.value("type", "") == "object" ? json(1) : json::object();
        break;
      default:
        if (property.contains("maxLength")) {
          // One character over the limit: maxLength 200 gives 201 "x".
          value[name] = std::string(property.at("maxLength").get<std::size_t>() + 1, 'x');
        } else {
          value.erase(name);  // a required member left out, or an optional one: both fine
          value["not_a_declared_member"] = json::array();
        }
    }
    return value;
  }

 private:
  // Required members are always filled. Optional ones are each added by coin flip, but none at
  // depth 8 or more, so only required members remain there.
  json valid_object(const json& schema, int depth) {
    json object = json::object();
    std::set<std::string> required;
    for (const auto& name : schema.value("required", json::array())) required.insert(name);
    const json no_properties = json::object();
    const auto properties = schema.find("properties");
    for (const auto& [name, property] :
         (properties == schema.end() ? no_properties : *properties).items()) {
      if (required.contains(name) || (depth < kDeepestNesting && chance()))
        object[name] = valid(property, depth + 1);
    }
    // A schema whose additionalProperties is an object schema gets 0 to 2 extra keys with random
    // names.
    if (schema.contains("additionalProperties") && schema.at("additionalProperties").is_object() &&
        depth < kDeepestNesting) {
      for (std::int64_t i = between(0, 2); i > 0; --i)
        object[word(1, kLongestWord)] = valid(schema.at("additionalProperties"), depth + 1);
    }
    return object;
  }

  const json& document_;
  std::mt19937 random_;
};

// One method and path of the document with its operation object; body_limit comes from the route
// table.
struct Operation {
  std::string method;  // upper case
  std::string path;    // the document's pattern
  json spec;
  std::size_t body_limit = api::kNoBodyLimit;
};

// Walks every path and method. The method is upper-cased and matched against the route table by
// method and by prefix plus row path. An operation the table lacks, such as the health route,
// keeps kNoBodyLimit.
std::vector<Operation> operations_of(const json& document) {
  std::vector<Operation> operations;
  for (const auto& [path, methods] : document.at("paths").items()) {
    for (const auto& [method, spec] : methods.items()) {
      Operation operation{.method = method, .path = path, .spec = spec};
      for (char& c : operation.method) c = static_cast<char>(std::toupper(c));
      for (const api::RouteRow& row : api::PROJECT_ROUTE_TABLE) {
        if (row.method == operation.method && kProjectsPrefix + std::string(row.path) == path)
          operation.body_limit = api::body_limit_bytes(row.body);
      }
      operations.push_back(std::move(operation));
    }
  }
  return operations;
}

// Each test gets its own backend process. The fixture also tallies statuses per operation for the
// summary.
class ApiDocumentConformance : public ::testing::Test {
 protected:
  BackendProcess backend;
  std::map<std::string, std::map<int, int>> statuses_by_operation;
  int requests = 0;

  // Records the status under "METHOD path". It fails the test, without stopping it, on any 5xx and
  // shows at most 300 characters of the body.
  HttpAnswer send(const Operation& operation, HttpCall call) {
    call.method = operation.method;
    const HttpAnswer answer = http_request(backend.port(), call);
    ++requests;
    ++statuses_by_operation[operation.method + " " + operation.path][answer.status];
    EXPECT_LT(answer.status, kFirstServerError)
        << call.method << " " << call.target << ": " << answer.body.substr(0, 300);
    return answer;
  }

  // Ids that exist, for the path parameters, beside made-up ones that do not.
  std::map<std::string, std::vector<std::string>> known_ids() {
    // Collects the "id" of each item that a list endpoint answers with.
    const auto ids_at = [&](const std::string& path) {
      std::vector<std::string> ids;
      for (const auto& item : http_get(backend.port(), kProjectsPrefix + path).json())
        ids.push_back(item.at("id"));
      return ids;
    };
    return {{"theme_id", ids_at("/themes")},
            {"template_id", ids_at("/template-library")},
            {"brand_kit_id", ids_at("/brand-kits")}};
  }

  // Creates a project from an empty JSON object and returns its id.
  std::string fresh_project() {
    return http_call(backend.port(), "POST", kProjectsPrefix, json::object()).json().at("id");
  }

  // ids is taken by value, so the fresh project id set here does not carry over to the next call.
  std::string target_of(const Operation& operation, ValueMaker& maker,
                        std::map<std::string, std::vector<std::string>> ids, bool valid_query) {
    // A new project for every request, so each request sees a project that no earlier request
    // changed or deleted.
    ids["project_id"] = {fresh_project()};
    std::string target;
    std::string query;
    for (const auto& parameter : operation.spec.value("parameters", json::array())) {
      const std::string name = parameter.at("name");
      // Path parameters are filled from the pattern below. Each query parameter is sent or left
      // out by coin flip.
      if (parameter.at("in") == "path") continue;
      if (!maker.chance()) continue;
      // An invalid query value is 201 to 300 'q' characters. A valid value that is not a string is
      // sent as its JSON text.
      const json value = valid_query ? maker.valid(parameter.at("schema"))
                                     : json(std::string(maker.between(201, 300), 'q'));
      query += (query.empty() ? "?" : "&") + name + "=" +
               url_encoded(value.is_string() ? value.get<std::string>() : value.dump());
    }
    // Replaces each "{name}" with a known id. It uses a random encoded word instead, naming
    // nothing, when no id is known or by coin flip. A name with no list gets an empty entry from
    // operator[] and so always gets a word.
    std::string_view pattern = operation.path;
    while (!pattern.empty()) {
      const std::size_t open = pattern.find('{');
      target += pattern.substr(0, open);
      if (open == std::string_view::npos) break;
      const std::size_t close = pattern.find('}', open);
      const std::string name(pattern.substr(open + 1, close - open - 1));
      const auto& existing = ids[name];
      target += existing.empty() || maker.chance() ? url_encoded(maker.word(1, kLongestWord))
                                                   : maker.pick(existing);
      pattern.remove_prefix(close + 1);
    }
    return target + query;
  }
};

// Reads the document the backend serves and sends each operation 24 requests, 12 valid and 12
// invalid, all drawn in one sequence from the seed.
TEST_F(ApiDocumentConformance, EveryOperationAnswersValidAndInvalidRequestsAsTheDocumentSays) {
  const json document = http_get(backend.port(), "/api/openapi.json").json();
  const std::vector<Operation> operations = operations_of(document);
  // The document must list exactly the route table's operations plus the health route.
  ASSERT_EQ(operations.size(), api::PROJECT_ROUTE_TABLE.size() + 1);  // and the health route
  ValueMaker maker(document, kSeed);
  const auto ids = known_ids();
  const HttpCall json_call{.headers = {{"Content-Type", "application/json"}}};

  for (const Operation& operation : operations) {
    const json* body_schema = nullptr;
    bool body_required = false;
    if (operation.spec.contains("requestBody")) {
      const json& request_body = operation.spec.at("requestBody");
      body_schema = &request_body.at("content").at("application/json").at("schema");
      body_required = request_body.value("required", false);
    }
    for (int i = 0; i < kValidRequestsPerOperation; ++i) {
      HttpCall call = json_call;
      call.target = target_of(operation, maker, ids, true);
      // A required body is always sent; an optional one by coin flip.
      if (body_schema != nullptr && (body_required || maker.chance()))
        call.body = maker.valid(*body_schema).dump();
      send(operation, call);
    }
    for (int i = 0; i < kInvalidRequestsPerOperation; ++i) {
      HttpCall call = json_call;
      call.target = target_of(operation, maker, ids, false);
      // Cycles four breaks: a schema-invalid body (or "{}" where the operation has no body), text
      // that is not JSON, a body one byte over the limit, and a foreign Host header. Each call
      // also carries the invalid target built above.
      switch (i % 4) {
        case 0:
          call.body = body_schema != nullptr ? maker.invalid(*body_schema).dump() : "{}";
          break;
        case 1:
          call.body = "{not json";
          break;
        // A limit above kSmallBodyLimit, kNoBodyLimit included, leaves the body unset, so only the
        // target's break remains.
        case 2:
          // One byte over the route's limit, for the limits that a test can send quickly.
          if (operation.body_limit <= api::kSmallBodyLimit)
            call.body = std::string(operation.body_limit + 1, ' ');
          break;
        default:
          call.headers["Host"] = "foreign.invalid";
      }
      send(operation, call);
    }
  }

  // Prints, for each operation, every status with its count, in the form "METHOD path 200x12".
  std::cout << requests << " requests:\n";
  for (const auto& [operation, statuses] : statuses_by_operation) {
    std::cout << "  " << operation;
    for (const auto& [status, count] : statuses) std::cout << " " << status << "x" << count;
    std::cout << "\n";
  }
}

// The check itself finds an answer that the document does not describe.
TEST(ApiDocumentCheck, FindsAnUnlistedStatusAWrongMediaTypeAndABodyThatDoesNotFit) {
  // Checks hand-made answers against the document directly, with no backend.
  const HttpCall list{.method = "GET", .target = "/api/v1/projects/themes"};
  const auto json_answer = [](int status, const std::string& body) {
    return HttpAnswer{
        .status = status, .headers = {{"content-type", "application/json"}}, .body = body};
  };
  const HttpCall missing{.method = "GET", .target = "/api/v1/projects/p-1"};
  // A 404 with a string detail fits the document.
  EXPECT_EQ(answer_disagreement(missing, json_answer(404, R"({"detail":"Project not found."})")),
            "");
  EXPECT_EQ(answer_disagreement(list, json_answer(200, "[]")), "");

  // A status the document does not list for the operation is reported.
  EXPECT_NE(answer_disagreement(list, json_answer(409, R"({"detail":"No."})")), "");
  // A listed status with a media type other than JSON is reported.
  EXPECT_NE(answer_disagreement(list, HttpAnswer{.status = 200,
                                                 .headers = {{"content-type", "text/html"}},
                                                 .body = "[]"}),
            "");
  // A body whose item does not fit the listed schema is reported.
  EXPECT_NE(answer_disagreement(list, json_answer(200, R"([{"id":1}])")), "");
  // For the 404, a detail given as a list instead of a string is reported.
  EXPECT_NE(answer_disagreement(missing, json_answer(404, R"({"detail":["Project not found."]})")),
            "");
  const HttpCall import{.method = "POST", .target = "/api/v1/projects/import"};
  // An import 422 with a string detail fits, while a detail of items whose "loc" is a string is
  // reported.
  EXPECT_EQ(answer_disagreement(import,
                                json_answer(422, R"({"detail":"Import file is not valid JSON."})")),
            "");
  EXPECT_NE(answer_disagreement(import, json_answer(422, R"({"detail":[{"loc":"body"}]})")), "");
  const HttpCall patch{.method = "PATCH", .target = "/api/v1/projects/themes"};
  EXPECT_NE(answer_disagreement(patch, json_answer(405, R"({"detail":"Method Not Allowed"})")), "")
      << "without an Allow header";
}

}  // namespace
}  // namespace vellora::testing
