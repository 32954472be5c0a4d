#pragma once
// The upkeep of the project list's entries (see database/list_entry_tables.h): the program's
// engine runs refresh_list_entries as its before-commit step, so the entries are written in the
// same transaction as whatever write changed them.
#include "database/connection.h"

namespace vellora::services {

// Writes the entry of every project marked stale, and clears the marks of projects that are gone.
// Fits database::BeforeCommit.
void refresh_list_entries(database::Connection& connection);

}  // namespace vellora::services
