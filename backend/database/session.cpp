#include "database/session.h"

#include <stdexcept>
#include <utility>

#include "database/connection_pool.h"

namespace vellora::database {

Transaction::Transaction(Connection& connection, std::weak_ptr<detail::Lease> lease,
                         const BeforeCommit& before_commit, const char* begin_statement)
    : connection_(&connection), lease_(std::move(lease)), before_commit_(&before_commit) {
  connection.run(begin_statement);
}

Transaction::Transaction(Transaction&& other) noexcept
    : connection_(std::exchange(other.connection_, nullptr)),
      lease_(std::move(other.lease_)),
      before_commit_(other.before_commit_) {}

Transaction::~Transaction() {
  try {
    rollback();
  } catch (...) {
    // The session's return to the pool rolls back or discards the connection.
  }
}

Connection* Transaction::active_connection() const {
  return lease_.expired() ? nullptr : connection_;
}

void Transaction::release_writer_lock() {
  if (auto lease = lease_.lock(); lease && lease->writer_lock.owns_lock())
    lease->writer_lock.unlock();
}

void Transaction::commit() {
  Connection* connection = active_connection();
  if (connection == nullptr) throw std::logic_error("The transaction has already ended.");
  // A read-only transaction has nothing to bring up to date.
  if (*before_commit_ && detail::is_writing(*connection)) (*before_commit_)(*connection);
  connection->run("COMMIT");
  connection_ = nullptr;
  release_writer_lock();
}

void Transaction::rollback() {
  Connection* connection = active_connection();
  connection_ = nullptr;
  // A failed statement may already have rolled the transaction back.
  if (connection != nullptr && detail::in_transaction(*connection)) connection->run("ROLLBACK");
  if (connection != nullptr) release_writer_lock();
}

Session::Session(std::shared_ptr<detail::ConnectionPool> pool) : pool_(std::move(pool)) {}

Session& Session::operator=(Session&& other) noexcept {
  if (this != &other) {
    close();
    pool_ = std::move(other.pool_);
    connection_ = std::move(other.connection_);
    lease_ = std::move(other.lease_);
  }
  return *this;
}

Session::~Session() {
  close();
}

Connection& Session::connection() {
  if (!connection_) {
    if (!pool_) throw std::logic_error("The session has been moved from.");
    auto lease = std::make_shared<detail::Lease>();
    connection_ = pool_->acquire();
    lease_ = std::move(lease);
  }
  return *connection_;
}

Transaction Session::begin() {
  Connection& current = connection();
  return Transaction(current, lease_, pool_->before_commit(), "BEGIN");
}

Transaction Session::begin_immediate() {
  Connection& current = connection();
  if (lease_->writer_lock.owns_lock())
    throw std::logic_error("The session already has a write transaction.");
  // Writers of this process queue on this lock and wake at once, instead of polling SQLite's
  // file lock with growing sleeps (which gave waits of a second under a few concurrent saves).
  lease_->writer_lock = std::unique_lock(pool_->writer_mutex());
  try {
    return Transaction(current, lease_, pool_->before_commit(), "BEGIN IMMEDIATE");
  } catch (...) {
    lease_->writer_lock.unlock();
    throw;
  }
}

void Session::write_in_group(const std::function<void(Connection&)>& change) {
  if (!pool_) throw std::logic_error("The session has been moved from.");
  // A leader's BEGIN would fail on it, failing the whole group.
  if ((connection_ && detail::in_transaction(*connection_)) ||
      (lease_ && lease_->writer_lock.owns_lock()))
    throw std::logic_error("The session already has a transaction.");
  pool_->commit_queue().run(*this, change);
}

void Session::close() noexcept {
  // The lease ends first, so no transaction touches the connection again, but the writer lock it
  // may hold is let go only after the pool has rolled the connection back.
  std::shared_ptr<detail::Lease> ended = std::move(lease_);
  if (connection_ && pool_) pool_->release(std::move(connection_));
  connection_.reset();
}

}  // namespace vellora::database
