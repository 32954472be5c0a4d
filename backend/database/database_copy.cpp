#include "database/database_copy.h"

#include <SQLiteCpp/Backup.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "database/connection_pool.h"

#ifndef _WIN32
#include <fcntl.h>
#endif

namespace vellora::database {
namespace {

constexpr std::string_view kPartialSuffix = ".partial";
constexpr int kAllPages = -1;

void copy_pages(const std::filesystem::path& source, const std::filesystem::path& destination) {
  SQLite::Database source_connection = detail::open_plain_connection(source);
  SQLite::Database destination_connection(destination,
                                          SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
  {
    // The online backup reads through the source connection, so pages still in the write-ahead
    // log are copied too (a plain file copy would miss them).
    SQLite::Backup backup(destination_connection, source_connection);
    const int result = backup.executeStep(kAllPages);
    if (result != SQLITE_DONE) throw SQLite::Exception(sqlite3_errstr(result), result);
  }
  // A copy in rollback-journal mode is one file that opens without companions, also where it is
  // read-only; the engine switches it back when the copy is put in place.
  SQLite::Statement journal_mode(destination_connection, "PRAGMA journal_mode=DELETE");
  journal_mode.executeStep();
}

std::system_error last_system_error(const std::string& what) {
  return std::system_error(errno, std::generic_category(), what);
}

void copy_file_times(const std::filesystem::path& source, const std::filesystem::path& target) {
#ifdef _WIN32
  std::filesystem::last_write_time(target, std::filesystem::last_write_time(source));
#else
  struct stat source_status {};
  if (::stat(source.c_str(), &source_status) != 0) {
    throw last_system_error("cannot read the file times of " + source.string());
  }
  const struct timespec times[2] = {source_status.st_atim, source_status.st_mtim};
  if (::utimensat(AT_FDCWD, target.c_str(), times, 0) != 0) {
    throw last_system_error("cannot set the file times of " + target.string());
  }
#endif
}

}  // namespace

void copy_database_file(const std::filesystem::path& source,
                        const std::filesystem::path& destination) {
  std::filesystem::path partial = destination;
  partial += kPartialSuffix;
  try {
    std::filesystem::remove(partial);
    copy_pages(source, partial);
    copy_file_times(source, partial);
    std::filesystem::rename(partial, destination);
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove(partial, ignored);
    throw;
  }
}

}  // namespace vellora::database
