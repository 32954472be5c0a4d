#pragma once
// A connection of the engine: SQLite's connection together with the statements prepared on it,
// which are kept and reused, since preparing them again on every request cost a fifth of a save.
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <memory>
#include <string>
#include <unordered_map>

namespace vellora::database {

class Connection;

// One use of a prepared statement: reset and unbound when handed out, and reset again when the
// use ends, so that no half-read query keeps a read transaction open on the connection.
class PreparedStatement {
 public:
  PreparedStatement(PreparedStatement&& other) noexcept;
  PreparedStatement& operator=(PreparedStatement&&) = delete;
  PreparedStatement(const PreparedStatement&) = delete;
  PreparedStatement& operator=(const PreparedStatement&) = delete;
  ~PreparedStatement();

  SQLite::Statement& operator*() const { return *statement_; }
  SQLite::Statement* operator->() const { return statement_; }

 private:
  friend class Connection;
  PreparedStatement(SQLite::Statement& statement, bool* in_use,
                    std::unique_ptr<SQLite::Statement> owned);

  SQLite::Statement* statement_;
  bool* in_use_;  // the cache's mark, null for a statement outside the cache
  std::unique_ptr<SQLite::Statement> owned_;
};

class Connection : public SQLite::Database {
 public:
  using SQLite::Database::Database;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  // The statements are finalised here, before the connection closes.
  ~Connection();

  // The statement for `sql`, prepared on first use. A statement still in use (a nested use of the
  // same text) is prepared once more for this use alone.
  PreparedStatement prepare(const std::string& sql);

  // Runs a statement without results, such as BEGIN or COMMIT, through the cache.
  void run(const std::string& sql);

 private:
  struct Entry {
    std::unique_ptr<SQLite::Statement> statement;
    bool in_use = false;
  };
  std::unordered_map<std::string, Entry> statements_;
};

}  // namespace vellora::database
