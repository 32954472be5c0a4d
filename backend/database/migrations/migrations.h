#pragma once
// The ordered schema versions that the migration runner applies.
#include <SQLiteCpp/Database.h>

#include <span>
#include <string_view>

namespace vellora::database::migrations {

struct Migration {
  std::string_view version;
  // Runs on an open connection inside the runner's transaction; adds only what is missing.
  void (*upgrade)(SQLite::Database& connection);
};

// Every version in the order it is applied.
std::span<const Migration> all_migrations();

}  // namespace vellora::database::migrations
