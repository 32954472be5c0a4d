#pragma once
// The upkeep of the project list's entries (see database/list_entry_tables.h): every service that
// changes a project calls refresh_list_entries before its commit, so the entries are written in
// the same transaction as the change.
#include "database/connection.h"

namespace vellora::services {

// Writes the entry of every project marked stale, and clears the marks of projects that are gone.
void refresh_list_entries(database::Connection& connection);

}  // namespace vellora::services
