#pragma once
// The upgrade of each schema version, one file each.
#include <SQLiteCpp/Database.h>

namespace vellora::database::migrations {

// Creates every table of the schema that does not exist yet, with its constraints and indexes;
// existing tables are left as they are.
void upgrade_0001_initial(SQLite::Database& connection);

void upgrade_0002_sprint_one(SQLite::Database& connection);

void upgrade_0003_goal_summary(SQLite::Database& connection);

void upgrade_0004_case_manager_contact(SQLite::Database& connection);

}  // namespace vellora::database::migrations
