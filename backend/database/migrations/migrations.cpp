/*
 * Lists the schema versions in the fixed order in which the runner applies them. The runner skips
 * any version already recorded in schema_migrations, so a new version is added at the end.
 */
#include "database/migrations/migrations.h"

#include <array>

#include "database/migrations/versions/versions.h"

namespace vellora::database::migrations {

std::span<const Migration> all_migrations() {
  static constexpr std::array kMigrations = {
      Migration{"0001_initial", upgrade_0001_initial},
      Migration{"0002_sprint_one", upgrade_0002_sprint_one},
      Migration{"0003_goal_summary", upgrade_0003_goal_summary},
      Migration{"0004_case_manager_contact", upgrade_0004_case_manager_contact},
  };
  return kMigrations;
}

}  // namespace vellora::database::migrations
