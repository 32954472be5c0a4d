#pragma once
// Whether a failed write met a full disk. SQLite says so with SQLITE_FULL, or with an I/O error (a
// write, sync or growth of its shared-memory file that failed) whose system error was ENOSPC or
// EDQUOT; that system error is known only to the connection the failure happened on.
#include <SQLiteCpp/Database.h>

#include <exception>

namespace vellora::database {

class Session;

// Looks through nested exceptions, and counts a system error of a full disk as well (a library
// file or an export written whole). `session` is the one whose work failed, asked for the system
// error behind an I/O error; null when there is none. Never throws.
bool is_disk_full(const std::exception& failure, const Session* session) noexcept;

namespace detail {

// `failure` as it should travel away from `connection`, where it happened: an I/O error of a full
// disk becomes a system error ENOSPC or EDQUOT that nests it, so that is_disk_full knows it without
// the connection; anything else is handed back unchanged.
std::exception_ptr noting_disk_full(std::exception_ptr failure,
                                    const SQLite::Database& connection) noexcept;

}  // namespace detail
}  // namespace vellora::database
