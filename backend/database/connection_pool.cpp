#include "database/connection_pool.h"

#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <mutex>
#include <string>
#include <utility>

namespace vellora::database::detail {
namespace {

// More connections than this may be open while many requests run at once; the surplus is closed
// when returned.
constexpr std::size_t kMaxIdleConnections = 8;
constexpr int kPageCacheKibibytes = 8 * 1024;

// SQLite's count of its own memory takes one process-wide mutex at every allocation, which
// concurrent requests then queue on; nothing here reads the count. Only possible before SQLite
// starts up, so done before the first connection of the process.
void leave_out_memory_count() {
  static std::once_flag once;
  std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

}  // namespace

bool in_transaction(const SQLite::Database& connection) {
  return sqlite3_get_autocommit(connection.getHandle()) == 0;
}

bool is_writing(const SQLite::Database& connection) {
  return sqlite3_txn_state(connection.getHandle(), nullptr) == SQLITE_TXN_WRITE;
}

SQLite::Database open_plain_connection(const std::filesystem::path& database_path) {
  leave_out_memory_count();
  SQLite::Database connection(database_path, SQLite::OPEN_READWRITE, kBusyTimeoutMilliseconds);
  sqlite3_db_config(connection.getHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  return connection;
}

ConnectionPool::ConnectionPool(std::filesystem::path database_path, BeforeCommit before_commit,
                               FolderCheck folder_check)
    : database_path_(std::move(database_path)),
      folder_check_(std::move(folder_check)),
      before_commit_(std::move(before_commit)),
      commit_queue_(before_commit_) {
  leave_out_memory_count();
}

std::unique_ptr<Connection> ConnectionPool::acquire() {
  {
    std::lock_guard lock(mutex_);
    if (!idle_.empty()) {
      auto connection = std::move(idle_.back());
      idle_.pop_back();
      return connection;
    }
  }
  return open_connection();
}

void ConnectionPool::release(std::unique_ptr<Connection> connection) noexcept {
  if (!connection) return;
  if (in_transaction(*connection)) {
    try {
      connection->run("ROLLBACK");
    } catch (...) {
      // The connection is closed below rather than handed on in an unknown state.
    }
    if (in_transaction(*connection)) return;
  }
  try {
    std::lock_guard lock(mutex_);
    if (idle_.size() < kMaxIdleConnections) idle_.push_back(std::move(connection));
  } catch (...) {
    // Out of memory for the idle list: the connection is simply closed.
  }
}

std::unique_ptr<Connection> ConnectionPool::open_connection() const {
  // One thread at a time uses a connection, so SQLite's per-connection mutex is not needed.
  int flags = SQLite::OPEN_READWRITE | SQLite::OPEN_NOMUTEX;
  if (folder_check_) {
    folder_check_();
  } else {
    flags |= SQLite::OPEN_CREATE;
  }
  auto connection = std::make_unique<Connection>(database_path_, flags, kBusyTimeoutMilliseconds);
  // SQLite opens the file by its path: checked again before anything is read or written, in case
  // the folder was replaced in between.
  if (folder_check_) folder_check_();
  // Has no effect inside a transaction; a new connection has none open.
  connection->exec("PRAGMA foreign_keys=ON");
  // Write-ahead logging lets readers go on while a writer works. The mode is stored in the file,
  // so after the first connection this only reads it back.
  SQLite::Statement journal_mode(*connection, "PRAGMA journal_mode=WAL");
  journal_mode.executeStep();
  // Sorts and temporary tables stay in memory: SQLite's temporary files would otherwise go to
  // the system's temporary folder, outside the application's own folders.
  connection->exec("PRAGMA temp_store=MEMORY");
  // Room for the pages that a list of a thousand projects reads (some 3 MiB), which SQLite's
  // default of 2 MiB would read from the file again at every request; filled only as pages are
  // read.
  connection->exec("PRAGMA cache_size=-" + std::to_string(kPageCacheKibibytes));
  return connection;
}

}  // namespace vellora::database::detail
