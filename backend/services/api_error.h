#pragma once
// The one refusal type of the business layer: an HTTP status and one sentence for `detail`. The
// services throw it; the HTTP layer answers it.
#include <stdexcept>
#include <string>

namespace vellora::services {

class ApiError : public std::runtime_error {
 public:
  ApiError(int status, std::string detail)
      : std::runtime_error(detail), status_(status), detail_(std::move(detail)) {}

  int status() const noexcept { return status_; }
  const std::string& detail() const noexcept { return detail_; }

 private:
  int status_;
  std::string detail_;
};

}  // namespace vellora::services
