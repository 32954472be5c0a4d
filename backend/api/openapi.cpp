#include "api/openapi.h"
#include "text/ascii.h"

#include <algorithm>
#include <cctype>

namespace vellora::api {
namespace {

const char* kValidationErrorName = "ValidationError";
const char* kHttpValidationErrorName = "HTTPValidationError";

nlohmann::json ref_to(const std::string& name) {
  return {{"$ref", "#/components/schemas/" + name}};
}

nlohmann::json validation_error_schemas() {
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
      {"properties",
       {{"detail",
         {{"title", "Detail"}, {"type", "array"}, {"items", ref_to(kValidationErrorName)}}}}},
  };
  return schemas;
}

std::string operation_id(const Route& route) {
  std::string id;
  for (char c : route.path) id += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return id + "_" + text::ascii_lower(route.method);
}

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

nlohmann::json operation(const Route& route) {
  const RouteDoc& doc = route.doc;
  nlohmann::json op = {{"summary", doc.summary}, {"operationId", operation_id(route)}};
  if (!doc.tag.empty()) op["tags"] = {doc.tag};

  nlohmann::json parameters = path_parameters(route.path);
  for (const auto& query : doc.query_parameters) parameters.push_back(query);
  if (!parameters.empty()) op["parameters"] = parameters;

  if (!doc.body_schema.is_null()) {
    op["requestBody"] = {{"required", doc.body_required},
                         {"content", {{"application/json", {{"schema", doc.body_schema}}}}}};
  }

  nlohmann::json success = {{"description", "Successful Response"}};
  if (!doc.success_schema.is_null())
    success["content"] = {{doc.success_media_type, {{"schema", doc.success_schema}}}};
  nlohmann::json responses = {{std::to_string(doc.success_status), success}};
  if (!parameters.empty() || !doc.body_schema.is_null()) {
    responses["422"] = {
        {"description", "Validation Error"},
        {"content", {{"application/json", {{"schema", ref_to(kHttpValidationErrorName)}}}}}};
  }
  op["responses"] = responses;
  return op;
}

}  // namespace

nlohmann::json build_openapi(const std::string& title, const std::string& version,
                             const Router& router, const nlohmann::json& record_schemas) {
  nlohmann::json paths = nlohmann::json::object();
  for (const Route& route : router.routes()) {
    paths[route.path][text::ascii_lower(route.method)] = operation(route);
  }
  nlohmann::json schemas = validation_error_schemas();
  for (const auto& [name, schema] : record_schemas.items()) schemas[name] = schema;
  return {
      {"openapi", "3.1.0"},
      {"info", {{"title", title}, {"version", version}}},
      {"paths", paths},
      {"components", {{"schemas", schemas}}},
  };
}

}  // namespace vellora::api
