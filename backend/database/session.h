#pragma once
// The unit of work of one request: a borrowed connection and the transactions run on it.
#include <SQLiteCpp/Database.h>

#include <functional>
#include <memory>
#include <mutex>

#include "database/connection.h"

namespace vellora::database {

// A step that the engine runs in every write transaction just before it commits, on the
// transaction's connection, so that data derived from the rows written (such as the project
// list's entries) is brought up to date in the same commit whichever code wrote them. When it
// throws, nothing of the transaction is stored.
using BeforeCommit = std::function<void(Connection&)>;

// Asked before and after the engine opens a new connection: it throws when the database folder
// is no longer the one the process started on, and the connection is then not used.
using FolderCheck = std::function<void()>;

namespace detail {
class ConnectionPool;

// Lives while a session holds its connection. A write transaction keeps the process's writer lock
// here, so the lock ends with the transaction or, at the latest, with the session's connection.
struct Lease {
  std::unique_lock<std::mutex> writer_lock;
};
}  // namespace detail

// Rolls back when it ends without commit(). Closing its session first rolls it back too; it is
// then finished and commit() throws.
class Transaction {
 public:
  Transaction(Transaction&& other) noexcept;
  Transaction& operator=(Transaction&&) = delete;
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction();

  // Runs the engine's before-commit step first when the transaction has written. Throws what that
  // step throws or SQLite::Exception when the commit fails (the transaction then still rolls back
  // at its end), and std::logic_error when it has already ended.
  void commit();
  void rollback();

 private:
  friend class Session;
  Transaction(Connection& connection, std::weak_ptr<detail::Lease> lease,
              const BeforeCommit& before_commit, const char* begin_statement);
  void release_writer_lock();

  // The connection, valid while the lease of the session's current connection lives.
  Connection* active_connection() const;

  Connection* connection_;
  std::weak_ptr<detail::Lease> lease_;
  // The engine's, which lives while the lease does.
  const BeforeCommit* before_commit_;
};

// Takes a connection from the engine when first needed and gives it back when closed. Closing
// commits nothing: a transaction still open is rolled back. Statements run outside a Transaction
// commit one by one, so code that writes opens one.
class Session {
 public:
  Session(Session&& other) noexcept = default;
  Session& operator=(Session&& other) noexcept;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session();

  // The session's connection, opened on first use; throws SQLite::Exception when the database
  // cannot be opened.
  Connection& connection();
  // The connection the session holds now, or null: never opens one.
  const Connection* current_connection() const noexcept { return connection_.get(); }

  // A deferred transaction: it takes the write lock at its first write. Meant for reads; a
  // transaction that reads and then writes can fail with "database is locked" when another writer
  // committed in between, which begin_immediate() avoids.
  Transaction begin();

  // Takes the write lock at once, waiting for other writers, so concurrent writers run one after
  // another instead of failing.
  Transaction begin_immediate();

  // Writes `change` together with the changes of other sessions that arrive while a write is
  // under way: they share one write transaction and one commit, so one sync to disk. Returns once
  // the change is committed durably. The change may run on another session's connection and
  // thread while this one waits, so it works only through the connection it is handed, and
  // starts no transaction of its own. When it throws, its writes alone are undone (it runs in a
  // savepoint of its own when others share the transaction) and its exception is rethrown here;
  // the others still commit. When the shared transaction cannot begin or commit, every change in
  // it fails with that SQLite::Exception and none of them is stored (a deferred constraint is
  // checked at that commit). The engine's before-commit step runs after each change, as part of
  // it. Throws std::logic_error when the session already has a transaction
  // open.
  void write_in_group(const std::function<void(Connection&)>& change);

  // Gives the connection back (rolling back what is uncommitted); the session may be used again.
  void close() noexcept;

 private:
  friend class Engine;
  explicit Session(std::shared_ptr<detail::ConnectionPool> pool);

  std::shared_ptr<detail::ConnectionPool> pool_;
  std::unique_ptr<Connection> connection_;
  // Ends when the connection goes back to the pool, so that a transaction outliving it never
  // touches a connection that another session may be using.
  std::shared_ptr<detail::Lease> lease_;
};

}  // namespace vellora::database
