#pragma once
// The process's one database engine: the database file and the connections open on it.
#include <cstddef>
#include <filesystem>
#include <memory>

#include "database/session.h"

namespace vellora::database {

// Every connection it opens enforces foreign keys (CASCADE and RESTRICT) and waits for locks held
// by other connections. Sessions may be taken from any thread at once.
class Engine {
 public:
  // Opens nothing: the file is opened, and created when missing, by the first session that uses
  // its connection. `before_commit` runs in each of its write transactions before the commit.
  // With a `folder_check`, the engine of a running backend: every new connection is opened
  // between two checks and never creates the file, since after start a missing database means
  // the folder at the path is not the one the backend started on.
  explicit Engine(std::filesystem::path database_path, BeforeCommit before_commit = {},
                  FolderCheck folder_check = {});
  Engine(Engine&&) noexcept = default;
  Engine& operator=(Engine&&) noexcept = default;
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

  const std::filesystem::path& database_path() const;

  // A session for one request; it may outlive the engine.
  Session session();

  // How many changes handed to Session::write_in_group wait for their group to begin.
  std::size_t waiting_writes() const;

 private:
  std::shared_ptr<detail::ConnectionPool> pool_;
};

}  // namespace vellora::database
