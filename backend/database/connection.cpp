/*
 * Hands out one cached statement per SQL text, with a flag in its cache entry that marks it as in
 * use. PreparedStatement sets that flag when made and clears it at its end, after resetting the
 * statement. A second request for the same text while the flag is set gets a fresh statement that
 * the PreparedStatement owns and that is dropped with it.
 */
#include "database/connection.h"

#include <utility>

namespace vellora::database {

PreparedStatement::PreparedStatement(SQLite::Statement& statement, bool* in_use,
                                     std::unique_ptr<SQLite::Statement> owned)
    : statement_(&statement), in_use_(in_use), owned_(std::move(owned)) {
  // A statement prepared outside the cache passes a null mark, so no entry is marked.
  if (in_use_ != nullptr) *in_use_ = true;
}

// The moved-from object keeps a null statement, so its destructor does nothing and the mark stays
// with the new owner.
PreparedStatement::PreparedStatement(PreparedStatement&& other) noexcept
    : statement_(std::exchange(other.statement_, nullptr)),
      in_use_(std::exchange(other.in_use_, nullptr)),
      owned_(std::move(other.owned_)) {}

PreparedStatement::~PreparedStatement() {
  if (statement_ == nullptr) return;
  statement_->tryReset();
  if (in_use_ != nullptr) {
    try {
      statement_->clearBindings();
    } catch (...) {
      // Bindings are cleared again before the next use.
    }
    *in_use_ = false;
  }
}

Connection::~Connection() {
  statements_.clear();
}

PreparedStatement Connection::prepare(const std::string& sql) {
  // The entry is added before preparing. When preparation throws, the entry is erased again, so no
  // entry is left with a null statement.
  auto [it, added] = statements_.try_emplace(sql);
  Entry& entry = it->second;
  if (added) {
    try {
      entry.statement = std::make_unique<SQLite::Statement>(*this, sql);
    } catch (...) {
      statements_.erase(it);
      throw;
    }
  } else if (entry.in_use) {
    // A nested use of a text already in use gets its own statement, since resetting the cached one
    // would cut off the outer query.
    auto owned = std::make_unique<SQLite::Statement>(*this, sql);
    SQLite::Statement& statement = *owned;
    return PreparedStatement(statement, nullptr, std::move(owned));
  } else {
    entry.statement->tryReset();
    entry.statement->clearBindings();
  }
  return PreparedStatement(*entry.statement, &entry.in_use, nullptr);
}

void Connection::run(const std::string& sql) {
  prepare(sql)->exec();
}

}  // namespace vellora::database
