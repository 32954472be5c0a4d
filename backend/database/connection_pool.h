#pragma once
// Internal to the database module: the open connections that sessions borrow.
#include <SQLiteCpp/Database.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "database/commit_queue.h"
#include "database/connection.h"
#include "database/session.h"

namespace vellora::database::detail {

// How long a connection waits for another connection's lock before it fails with "database is
// locked". Writers queue behind one another, so this must cover a burst of concurrent requests.
inline constexpr int kBusyTimeoutMilliseconds = 30'000;

// Connections are set up once when opened (foreign keys, busy timeout, journal mode) and then
// reused. A connection is handed to one session at a time, so it is used by one thread at a time.
// A connection to an existing database file outside the engine, for inspecting or copying it:
// it creates no file, changes no setting, and does not fold the write-ahead log into the file when
// closed, so reading leaves the file as it was.
SQLite::Database open_plain_connection(const std::filesystem::path& database_path);

// True while the connection has a transaction open.
bool in_transaction(const SQLite::Database& connection);

// True while the connection's transaction holds the write lock: it has written, or began
// immediate.
bool is_writing(const SQLite::Database& connection);

class ConnectionPool {
 public:
  // With a `folder_check`, a new connection is opened between two checks, on an existing file
  // only.
  ConnectionPool(std::filesystem::path database_path, BeforeCommit before_commit,
                 FolderCheck folder_check = {});

  const std::filesystem::path& database_path() const { return database_path_; }

  // An idle connection, or a newly opened one when none is idle.
  std::unique_ptr<Connection> acquire();

  // Takes a connection back. Work it left uncommitted is rolled back; a connection that cannot be
  // brought back to a clean state, or one beyond the idle limit, is closed.
  void release(std::unique_ptr<Connection> connection) noexcept;

  // Held by each write transaction of this process from its BEGIN to its end.
  std::mutex& writer_mutex() { return writer_mutex_; }

  // Run by every write transaction on its connections before it commits; may be empty.
  const BeforeCommit& before_commit() const { return before_commit_; }

  // The changes that sessions hand in to be committed together.
  CommitQueue& commit_queue() { return commit_queue_; }

 private:
  std::unique_ptr<Connection> open_connection() const;

  std::filesystem::path database_path_;
  std::mutex mutex_;
  std::mutex writer_mutex_;
  FolderCheck folder_check_;
  // Before the queue, which refers to it.
  BeforeCommit before_commit_;
  CommitQueue commit_queue_;
  std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace vellora::database::detail
