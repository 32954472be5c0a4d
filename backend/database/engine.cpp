/*
 * A thin handle over a shared connection pool. Each session is built from that pool, so the engine
 * only forwards to it.
 */
#include "database/engine.h"

#include <utility>

#include "database/connection_pool.h"

namespace vellora::database {

Engine::Engine(std::filesystem::path database_path, BeforeCommit before_commit,
               FolderCheck folder_check)
    : pool_(std::make_shared<detail::ConnectionPool>(
          std::move(database_path), std::move(before_commit), std::move(folder_check))) {}

Engine::~Engine() = default;

const std::filesystem::path& Engine::database_path() const {
  return pool_->database_path();
}

Session Engine::session() {
  return Session(pool_);
}

std::size_t Engine::waiting_writes() const {
  return pool_->commit_queue().waiting();
}

}  // namespace vellora::database
