/*
 * Decides whether a failure met a full disk by walking its chain of nested exceptions. It looks
 * for an SQLITE_FULL code, for an SQLite I/O error whose connection reports ENOSPC or EDQUOT as
 * its system error, and for what is_out_of_space accepts. is_disk_full finds the connection
 * through the session. noting_disk_full instead copies the connection's system error into the
 * exception while the connection still holds it, so the connection is no longer needed later.
 */
#include "database/disk_full.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <cerrno>
#include <system_error>

#include "common/out_of_space.h"
#include "database/session.h"

namespace vellora::database {
namespace {

// SQLite's primary result code is the low byte of an extended one.
constexpr int kPrimaryCodeMask = 0xFF;

bool is_full_disk_errno(int value) noexcept {
  return value == ENOSPC || value == EDQUOT;
}

int primary_code(const SQLite::Exception& failure) noexcept {
  // For example, SQLITE_IOERR_WRITE is 778, and 778 & 0xFF gives 10, which is SQLITE_IOERR.
  return failure.getExtendedErrorCode() & kPrimaryCodeMask;
}

// The system error behind an SQLite I/O error of a full disk on `connection`, or 0.
int full_disk_errno_of_io_error(const SQLite::Exception& failure,
                                const SQLite::Database* connection) noexcept {
  // With no connection the system error cannot be read, so the failure does not count as a full
  // disk here.
  if (primary_code(failure) != SQLITE_IOERR || connection == nullptr) return 0;
  const int system = sqlite3_system_errno(connection->getHandle());
  return is_full_disk_errno(system) ? system : 0;
}

bool is_disk_full_on(const std::exception& failure, const SQLite::Database* connection) noexcept {
  if (const auto* sqlite = dynamic_cast<const SQLite::Exception*>(&failure)) {
    if (primary_code(*sqlite) == SQLITE_FULL) return true;
    if (full_disk_errno_of_io_error(*sqlite, connection) != 0) return true;
  }
  if (is_out_of_space(failure)) return true;
  try {
    // This throws the inner exception only when `failure` carries one. Without one it returns, and
    // the check ends false. An inner exception not derived from std::exception also gives false.
    std::rethrow_if_nested(failure);
  } catch (const std::exception& inner) {
    return is_disk_full_on(inner, connection);
  } catch (...) {
    return false;
  }
  return false;
}

}  // namespace

bool is_disk_full(const std::exception& failure, const Session* session) noexcept {
  return is_disk_full_on(failure, session != nullptr ? session->current_connection() : nullptr);
}

namespace detail {

std::exception_ptr noting_disk_full(std::exception_ptr failure,
                                    const SQLite::Database& connection) noexcept {
  if (!failure) return failure;
  try {
    std::rethrow_exception(failure);
  } catch (const SQLite::Exception& sqlite) {
    const int system = full_disk_errno_of_io_error(sqlite, &connection);
    if (system == 0) return failure;
    try {
      // Thrown inside the catch block, so the SQLite exception is nested inside the new
      // system_error, and catch (...) captures the pair.
      std::throw_with_nested(std::system_error(system, std::generic_category(), sqlite.what()));
    } catch (...) {
      return std::current_exception();
    }
  } catch (...) {
    return failure;
  }
}

}  // namespace detail
}  // namespace vellora::database
