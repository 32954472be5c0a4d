#include "database/session.h"

#include <sqlite3.h>

#include <stdexcept>
#include <utility>

#include "database/connection_pool.h"

namespace vellora::database {
namespace {

bool in_transaction(const SQLite::Database& connection) {
  return sqlite3_get_autocommit(connection.getHandle()) == 0;
}

}  // namespace

Transaction::Transaction(SQLite::Database& connection, const char* begin_statement)
    : connection_(&connection) {
  connection.exec(begin_statement);
}

Transaction::Transaction(Transaction&& other) noexcept
    : connection_(std::exchange(other.connection_, nullptr)) {}

Transaction::~Transaction() {
  try {
    rollback();
  } catch (...) {
    // The session's return to the pool rolls back or discards the connection.
  }
}

void Transaction::commit() {
  if (connection_ == nullptr) throw std::logic_error("The transaction has already ended.");
  connection_->exec("COMMIT");
  connection_ = nullptr;
}

void Transaction::rollback() {
  SQLite::Database* connection = std::exchange(connection_, nullptr);
  // A failed statement may already have rolled the transaction back.
  if (connection != nullptr && in_transaction(*connection)) connection->exec("ROLLBACK");
}

Session::Session(std::shared_ptr<detail::ConnectionPool> pool) : pool_(std::move(pool)) {}

Session& Session::operator=(Session&& other) noexcept {
  if (this != &other) {
    close();
    pool_ = std::move(other.pool_);
    connection_ = std::move(other.connection_);
  }
  return *this;
}

Session::~Session() {
  close();
}

SQLite::Database& Session::connection() {
  if (!connection_) {
    if (!pool_) throw std::logic_error("The session has been moved from.");
    connection_ = pool_->acquire();
  }
  return *connection_;
}

Transaction Session::begin() {
  return Transaction(connection(), "BEGIN");
}

Transaction Session::begin_immediate() {
  return Transaction(connection(), "BEGIN IMMEDIATE");
}

void Session::close() noexcept {
  if (connection_ && pool_) pool_->release(std::move(connection_));
  connection_.reset();
}

}  // namespace vellora::database
