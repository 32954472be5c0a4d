/*
 * Decides from the error codes an exception carries whether a file system ran out of room,
 * following nested exceptions down.
 */
#include "common/out_of_space.h"

#include <cerrno>
#include <system_error>

namespace vellora {

bool is_out_of_space(const std::exception& failure) noexcept {
  if (const auto* system = dynamic_cast<const std::system_error*>(&failure)) {
    const std::error_code& code = system->code();
    const bool errno_value =
        code.category() == std::generic_category() || code.category() == std::system_category();
    if (errno_value && (code.value() == ENOSPC || code.value() == EDQUOT)) return true;
  }
  try {
    // With nothing nested this returns normally and the function answers false; a nested exception
    // that is no std::exception also answers false.
    std::rethrow_if_nested(failure);
  } catch (const std::exception& inner) {
    return is_out_of_space(inner);
  } catch (...) {
    return false;
  }
  return false;
}

}  // namespace vellora
