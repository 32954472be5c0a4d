#pragma once
// A record that does not fit its declaration: every error found, each with its location.
#include <exception>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vellora::schemas {

struct FieldError {
  nlohmann::json loc;  // list: "body" | "query" | "path", then field names and list indexes
  std::string msg;     // a sentence saying what is wrong with the value
  std::string type;    // a short machine word such as "missing" or "string_too_long"
};

class ValidationError : public std::exception {
 public:
  explicit ValidationError(std::vector<FieldError> errors) : errors_(std::move(errors)) {}

  const std::vector<FieldError>& errors() const noexcept { return errors_; }
  const char* what() const noexcept override { return "record validation failed"; }

 private:
  std::vector<FieldError> errors_;
};

}  // namespace vellora::schemas
