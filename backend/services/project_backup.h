#pragma once
// A project written to a backup file (its whole detail as JSON) and such a file imported as a new,
// independent project with new ids.
#include <string>
#include <string_view>

#include "schemas/export_records.h"
#include "schemas/project_records.h"
#include "services/project_lifecycle.h"

namespace vellora::database {
class Session;
}

namespace vellora::services {

inline constexpr int BACKUP_VERSION = 1;
inline constexpr std::string_view IMPORTED_PROJECT_NAME = "Imported Project";

// Writes `backups/{project id}/{slug}-backup-{YYYYMMDD-HHMMSS}.json`, or the first free of
// "... (2).json", "... (3).json" when that name is taken; the project is not changed. Throws
// services::ApiError 404.
schemas::BackupResponse create_project_backup(database::Session& session,
                                              const ProjectServices& services,
                                              const std::string& project_id);

// The backup text is outside input: it is checked whole before anything is written, and a refusal
// (services::ApiError 422 with one of three sentences) creates nothing.
schemas::ProjectDetail import_project_backup(database::Session& session,
                                             const ProjectServices& services,
                                             schemas::ProjectImportRequest request);

// The trimmed name (or "Imported Project"), else with " (Imported)", else " (Imported) 2", 3 and
// so on: the first that no project has, archived ones included, compared exactly.
std::string _unique_imported_project_name(database::Session& session, std::string_view name);

}  // namespace vellora::services
