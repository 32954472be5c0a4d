#pragma once
// The one refusal type of the business layer: an HTTP status and one sentence for `detail`. The
// services throw it; the HTTP layer answers it.
#include <stdexcept>
#include <string>
#include <string_view>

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

// The answer to a write that met a full disk: nothing of it is kept, and it can be sent again as
// it was once there is room.
inline constexpr int kDiskFullStatus = 503;

// The refusal of such a write, worded for its action ("export", "save").
inline ApiError disk_full_refusal(std::string_view action) {
  const std::string name(action);
  return {kDiskFullStatus, "The " + name +
                               " could not be finished because the disk is full. Free some disk "
                               "space and retry the " +
                               name + "."};
}

}  // namespace vellora::services
