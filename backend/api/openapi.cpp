/*
 * Builds the OpenAPI 3.1 document from the router's routes and a JSON object of record schemas.
 * Each route becomes one operation under its path and lowercase method, with parameters from the
 * braces in its path and from its doc, and responses from its listed statuses, body size, write
 * action and database use. A record that success schemas reach gets an answer form in which every
 * member is required, renamed with the answer suffix only when request bodies or query parameters
 * also use it and the forms differ. Each operation's success response is then repointed at those
 * answer names.
 */
#include "api/openapi.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "api/body_limits.h"
#include "services/api_error.h"
#include "text/ascii.h"

namespace vellora::api {
namespace {

constexpr const char* kJsonMediaType = "application/json";
constexpr const char* kSchemasPrefix = "#/components/schemas/";
constexpr const char* kValidationErrorName = "ValidationError";
constexpr const char* kHttpValidationErrorName = "HTTPValidationError";
// The one body of every refusal but request validation: {"detail": "<one sentence>"}.
constexpr const char* kDetailSentenceName = "DetailSentence";
// The name of a record's answer form, when it differs from its body form.
constexpr const char* kAnswerSuffix = "-Output";
constexpr const char* kForbiddenResponse = "Forbidden";
constexpr const char* kMethodNotAllowedResponse = "MethodNotAllowed";
constexpr const char* kInternalErrorResponse = "InternalError";

constexpr int kNotFound = 404;
constexpr int kConflict = 409;
constexpr int kPayloadTooLarge = 413;
constexpr int kUnprocessable = 422;
constexpr int kInternalError = 500;
constexpr int kServiceUnavailable = 503;

nlohmann::json ref_to(const std::string& name) {
  return {{"$ref", kSchemasPrefix + name}};
}

// These error bodies are emitted whether or not any route refers to them; build_openapi lays the
// record schemas over them afterwards, so a record with one of these names would replace it.
nlohmann::json error_schemas() {
  nlohmann::json schemas;
  schemas[kValidationErrorName] = {
      {"title", kValidationErrorName},
      {"type", "object"},
      {"required", {"loc", "msg", "type"}},
      {"properties",
       {{"loc",
         {{"title", "Location"},
          {"type", "array"},
          {"items", {{"anyOf", {{{"type", "string"}}, {{"type", "integer"}}}}}}}},
        {"msg", {{"title", "Message"}, {"type", "string"}}},
        {"type", {{"title", "Error Type"}, {"type", "string"}}}}},
  };
  schemas[kHttpValidationErrorName] = {
      {"title", kHttpValidationErrorName},
      {"type", "object"},
      {"required", {"detail"}},
      {"properties",
       {{"detail",
         {{"title", "Detail"}, {"type", "array"}, {"items", ref_to(kValidationErrorName)}}}}},
      {"additionalProperties", false},
  };
  schemas[kDetailSentenceName] = {
      {"title", kDetailSentenceName},
      {"description", "A refusal: one sentence that says what went wrong."},
      {"type", "object"},
      {"required", {"detail"}},
      {"properties", {{"detail", {{"title", "Detail"}, {"type", "string"}}}}},
      {"additionalProperties", false},
  };
  return schemas;
}

nlohmann::json json_content(nlohmann::json schema) {
  return {{kJsonMediaType, {{"schema", std::move(schema)}}}};
}

nlohmann::json sentence_response(const std::string& description) {
  return {{"description", description}, {"content", json_content(ref_to(kDetailSentenceName))}};
}

// The transport's refusals that any operation can meet, described once.
nlohmann::json shared_responses() {
  return {
      {kForbiddenResponse,
       sentence_response("The request names a host other than the service's own loopback "
                         "address and port, or changes data from an origin outside the allowed "
                         "list.")},
      {kMethodNotAllowedResponse,
       {{"description",
         "The path has a route, but not for this method; the `Allow` header lists the methods "
         "it has. Any path of this document answers so for a method it does not list."},
        {"headers",
         {{"Allow",
           {{"description", "The methods the path offers, comma-separated."},
            {"schema", {{"type", "string"}}}}}}},
        {"content", json_content(ref_to(kDetailSentenceName))}}},
      {kInternalErrorResponse,
       {{"description",
         "An unexpected failure: plain text. When a symbolic link or another file stands where "
         "the program keeps its own folders and files, it is not followed and the answer is a "
         "sentence that says so."},
        {"content",
         {{"text/plain", {{"schema", {{"type", "string"}}}}},
          {kJsonMediaType, {{"schema", ref_to(kDetailSentenceName)}}}}}}},
  };
}

// Uses the largest unit that divides the size exactly, else plain bytes; a size of zero reads "0
// MiB".
std::string byte_size_text(std::size_t bytes) {
  if (bytes % kMebibyte == 0) return std::to_string(bytes / kMebibyte) + " MiB";
  if (bytes % kKibibyte == 0) return std::to_string(bytes / kKibibyte) + " KiB";
  return std::to_string(bytes) + " bytes";
}

// Every character of the path that is not a letter or digit becomes an underscore, then the
// lowercase method follows: GET /api/records/{id} gives _api_records__id__get.
std::string operation_id(const Route& route) {
  std::string id;
  for (char c : route.path) id += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return id + "_" + text::ascii_lower(route.method);
}

// Each {name} in the path becomes a required string parameter titled with its name, in path order:
// /a/{x}/b/{y} yields x, then y.
nlohmann::json path_parameters(const std::string& path) {
  nlohmann::json parameters = nlohmann::json::array();
  std::size_t open = path.find('{');
  while (open != std::string::npos) {
    std::size_t close = path.find('}', open);
    std::string name = path.substr(open + 1, close - open - 1);
    parameters.push_back({{"name", name},
                          {"in", "path"},
                          {"required", true},
                          {"schema", {{"type", "string"}, {"title", name}}}});
    open = path.find('{', close);
  }
  return parameters;
}

bool lists_status(const Route& route, int status) {
  return std::ranges::find(route.failure_statuses, status) != route.failure_statuses.end();
}

// A route that lists 422 itself may also refuse a well-formed but unusable value with one
// sentence, so its 422 body is either shape; any other route gets only the field-error list.
nlohmann::json validation_response(const Route& route) {
  if (!lists_status(route, kUnprocessable)) {
    return {{"description", "Validation Error: a body, path or query value does not fit."},
            {"content", json_content(ref_to(kHttpValidationErrorName))}};
  }
  return {
      {"description",
       "Validation Error: a body, path or query value does not fit (a list of field "
       "errors), or a value is unusable (one sentence)."},
      {"content",
       json_content({{"oneOf", {ref_to(kHttpValidationErrorName), ref_to(kDetailSentenceName)}}})}};
}

// Even a route of BodySize::none gets a 413 entry, since a client may send a body anyway; the
// stated limit is body_limit_bytes of its size class.
nlohmann::json too_large_response(const Route& route) {
  const std::string limit = byte_size_text(body_limit_bytes(route.body));
  if (route.body == BodySize::none) {
    return sentence_response("This route takes no body; one sent anyway may be at most " + limit +
                             ".");
  }
  return sentence_response("The request body is over this route's limit of " + limit + ".");
}

// A write that meets a full disk keeps nothing of itself and says so in the sentence of its action;
// a route that renders may also find the PDF renderer unavailable.
nlohmann::json unavailable_response(const Route& route) {
  // Quotes the sentence disk_full_refusal gives for this route's own write action, so each route's
  // 503 shows its own full-disk text.
  const std::string disk_full =
      "disk is full: nothing of the request is kept, the sentence reads \"" +
      services::disk_full_refusal(route.write_action).detail() +
      "\", and the same request succeeds once there is room.";
  if (!lists_status(route, kServiceUnavailable)) return sentence_response("The " + disk_full);
  return sentence_response("The PDF renderer is unavailable (the sentence says so), or the " +
                           disk_full);
}

// Every change meets it, and so does a read that needs a new database connection, so each such
// operation lists it beside its own 503.
void add_data_folder_moved(const Route& route, nlohmann::json& responses) {
  if (!changes_data(route) && !route.uses_database) return;
  constexpr const char* kMoved =
      "The data folder was moved or replaced while the service ran: the request is not carried "
      "out, and the service takes no more changes and ends.";
  // operator[] leaves a null entry when no 503 exists yet; otherwise the moved-folder sentence is
  // appended to the existing description, so one 503 entry covers every cause.
  nlohmann::json& answer = responses[std::to_string(kServiceUnavailable)];
  if (answer.is_null()) {
    answer = sentence_response(kMoved);
  } else {
    answer["description"] = answer["description"].get<std::string>() + " " + kMoved;
  }
}

// Responses keyed by status text. Every operation gets 413, 403 and 500; 404 and 409 only when
// listed; 422 when it has parameters or a body schema or lists 422; 503 when listed, when it has a
// write action, or when it changes data or uses the database. The success entry has content only
// when a success schema is set, one entry per media type.
nlohmann::json responses_of(const Route& route, bool has_parameters) {
  const RouteDoc& doc = route.doc;
  nlohmann::json success = {{"description", "Successful Response"}};
  if (!doc.success_schema.is_null()) {
    nlohmann::json content = nlohmann::json::object();
    for (const auto& media_type : doc.success_media_types)
      content[media_type] = {{"schema", doc.success_schema}};
    success["content"] = std::move(content);
  }
  nlohmann::json responses = {{std::to_string(doc.success_status), success}};
  if (lists_status(route, kNotFound))
    responses[std::to_string(kNotFound)] = sentence_response("A named record does not exist.");
  if (lists_status(route, kConflict)) {
    responses[std::to_string(kConflict)] =
        sentence_response("The request conflicts with the record's state.");
  }
  if (has_parameters || !doc.body_schema.is_null() || lists_status(route, kUnprocessable))
    responses[std::to_string(kUnprocessable)] = validation_response(route);
  if (lists_status(route, kServiceUnavailable) || !route.write_action.empty())
    responses[std::to_string(kServiceUnavailable)] = unavailable_response(route);
  add_data_folder_moved(route, responses);
  responses[std::to_string(kPayloadTooLarge)] = too_large_response(route);
  responses["403"] = {{"$ref", std::string("#/components/responses/") + kForbiddenResponse}};
  responses[std::to_string(kInternalError)] = {
      {"$ref", std::string("#/components/responses/") + kInternalErrorResponse}};
  return responses;
}

// Path parameters come first, then the doc's query parameters, and responses_of learns whether any
// exist, so a route with only query parameters still documents its 422.
nlohmann::json operation(const Route& route) {
  const RouteDoc& doc = route.doc;
  nlohmann::json op = {{"summary", doc.summary}, {"operationId", operation_id(route)}};
  if (!doc.tag.empty()) op["tags"] = {doc.tag};

  nlohmann::json parameters = path_parameters(route.path);
  for (const auto& query : doc.query_parameters) parameters.push_back(query);
  if (!parameters.empty()) op["parameters"] = parameters;

  if (!doc.body_schema.is_null()) {
    op["requestBody"] = {{"required", doc.body_required},
                         {"content", json_content(doc.body_schema)}};
  }
  op["responses"] = responses_of(route, !parameters.empty());
  return op;
}

// The names of the records that `schema` refers to, with those they refer to in turn.
void collect_records(const nlohmann::json& schema, const nlohmann::json& records,
                     std::set<std::string>& found) {
  // Walks every array and object member; a $ref into the components schemas naming a known record
  // adds it and, on its first insertion only, follows into that record, so records referring to
  // each other in a cycle still end the walk. A $ref to a name not among the records is skipped.
  if (schema.is_array()) {
    for (const auto& item : schema) collect_records(item, records, found);
    return;
  }
  if (!schema.is_object()) return;
  if (const auto ref = schema.find("$ref"); ref != schema.end() && ref->is_string()) {
    const std::string& target = ref->get_ref<const std::string&>();
    if (target.starts_with(kSchemasPrefix)) {
      const std::string name = target.substr(std::string_view(kSchemasPrefix).size());
      if (records.contains(name) && found.insert(name).second)
        collect_records(records.at(name), records, found);
    }
  }
  for (const auto& [key, value] : schema.items()) collect_records(value, records, found);
}

// Points every reference to an answered record at that record's answer form.
void point_at_answers(nlohmann::json& schema, const std::map<std::string, std::string>& names) {
  // Rewrites in place: a $ref naming a key of names is set to that key's answer name, which may be
  // the name itself, leaving the reference as it was.
  if (schema.is_array()) {
    for (auto& item : schema) point_at_answers(item, names);
    return;
  }
  if (!schema.is_object()) return;
  if (const auto ref = schema.find("$ref"); ref != schema.end() && ref->is_string()) {
    const std::string target = ref->get<std::string>();
    if (target.starts_with(kSchemasPrefix)) {
      const auto renamed = names.find(target.substr(std::string_view(kSchemasPrefix).size()));
      if (renamed != names.end()) *ref = kSchemasPrefix + renamed->second;
    }
  }
  for (auto& [key, value] : schema.items()) point_at_answers(value, names);
}

// A record as an answer carries every member (the record layer writes each one, null where
// empty), so each is required there and none has a default.
nlohmann::json answer_form(const nlohmann::json& record) {
  // The plain json type keeps object keys sorted, so required lists member names alphabetically.
  // Example: properties {b with default 1, a} with required [a] become required [a, b], b without
  // its default; an empty properties object drops required altogether.
  nlohmann::json answer = record;
  if (!answer.contains("properties")) return answer;
  nlohmann::json required = nlohmann::json::array();
  for (auto& [name, property] : answer["properties"].items()) {
    required.push_back(name);
    property.erase("default");
  }
  if (required.empty()) {
    answer.erase("required");
  } else {
    answer["required"] = std::move(required);
  }
  return answer;
}

struct RecordUses {
  std::set<std::string> bodies;
  std::set<std::string> answers;
};

// A record is a body record when a request body or query parameter reaches it, directly or through
// other records, and an answer record when a success schema does; it may be both.
RecordUses record_uses(const Router& router, const nlohmann::json& records) {
  RecordUses uses;
  for (const Route& route : router.routes()) {
    collect_records(route.doc.body_schema, records, uses.bodies);
    for (const auto& query : route.doc.query_parameters)
      collect_records(query, records, uses.bodies);
    collect_records(route.doc.success_schema, records, uses.answers);
  }
  return uses;
}

// The components' schemas: every record as a body takes it, and every answered record in its
// answer form; a record that is both keeps its name for the body and, where the forms differ,
// names its answer form with the answer suffix.
nlohmann::json record_components(const Router& router, const nlohmann::json& records) {
  const RecordUses uses = record_uses(router, records);
  // A record's answer form differs from its body form when a member is optional there, or when
  // a record it holds differs; settled by repeating until nothing changes.
  std::set<std::string> differing;
  // First, records whose own answer form differs, such as one with a member not in required or one
  // with a default.
  for (const auto& name : uses.answers) {
    if (answer_form(records.at(name)) != records.at(name)) differing.insert(name);
  }
  // Then a record reaching a differing record differs too, repeating until a pass marks nothing;
  // collect_records follows nested references. An answered record whose own form is unchanged must
  // have a properties member, or at() throws.
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& name : uses.answers) {
      if (differing.contains(name)) continue;
      std::set<std::string> held;
      collect_records(records.at(name).at("properties"), records, held);
      if (std::ranges::any_of(held, [&](const auto& other) { return differing.contains(other); })) {
        differing.insert(name);
        grew = true;
      }
    }
  }
  std::map<std::string, std::string> answer_names;
  for (const auto& name : uses.answers) {
    // Only a record that is both a body and an answer record and differs gets a second name: Item
    // stays Item for bodies and becomes Item-Output for answers.
    const bool split = uses.bodies.contains(name) && differing.contains(name);
    answer_names[name] = split ? name + kAnswerSuffix : name;
  }

  nlohmann::json components = nlohmann::json::object();
  for (const auto& [name, schema] : records.items()) {
    // The body form is emitted for records no success schema reaches and for split records; an
    // answered record that keeps its name is emitted once, below, in its answer form.
    if (!uses.answers.contains(name) || answer_names[name] != name) components[name] = schema;
  }
  for (const auto& [name, answer_name] : answer_names) {
    nlohmann::json answer = answer_form(records.at(name));
    // References inside the answer form are repointed as well, so nested records also appear in
    // their answer forms.
    point_at_answers(answer, answer_names);
    if (answer_name != name) answer["title"] = answer_name;
    components[answer_name] = std::move(answer);
  }
  // answer_names travels with the components so that build_openapi can repoint each operation's
  // success schema.
  return {{"components", std::move(components)}, {"answer_names", answer_names}};
}

}  // namespace

nlohmann::json build_openapi(const std::string& title, const std::string& version,
                             const Router& router, const nlohmann::json& record_schemas) {
  nlohmann::json records = record_components(router, record_schemas);
  const auto answer_names = records["answer_names"].get<std::map<std::string, std::string>>();

  nlohmann::json paths = nlohmann::json::object();
  for (const Route& route : router.routes()) {
    nlohmann::json op = operation(route);
    const std::string success = std::to_string(route.doc.success_status);
    // Only the success response is repointed: request bodies and query parameters keep their
    // references to the body forms.
    point_at_answers(op["responses"][success], answer_names);
    // Routes sharing a path meet under one path item, keyed by lowercase method; a later route
    // with the same path and method replaces the earlier operation.
    paths[route.path][text::ascii_lower(route.method)] = std::move(op);
  }
  nlohmann::json schemas = error_schemas();
  for (auto& [name, schema] : records["components"].items()) schemas[name] = std::move(schema);
  return {
      {"openapi", "3.1.0"},
      {"info",
       {{"title", title},
        {"version", version},
        {"description",
         "A local service on the loopback interface. Every refusal but request validation is "
         "answered with a `DetailSentence`; a path that no route has answers 404 and a listed "
         "path with an unlisted method answers 405 (the shared `MethodNotAllowed` response). "
         "Before any route sees it, a request that is not valid HTTP answers 400, one that does "
         "not arrive in time 408, one with headers too large 431 and one with a method the "
         "service does not know 501, each with a `DetailSentence`."}}},
      {"paths", paths},
      {"components", {{"schemas", schemas}, {"responses", shared_responses()}}},
  };
}

}  // namespace vellora::api
