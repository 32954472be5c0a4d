#pragma once
// Creating, listing, reading, copying, archiving, restoring and deleting projects. Changes run
// in one transaction that takes the write lock at its start and commits once; a refusal comes
// before any write.
#include <optional>
#include <string>
#include <vector>

#include "models/loaded_project.h"
#include "schemas/dashboard_records.h"
#include "schemas/project_records.h"
#include "services/project_read_context.h"

namespace vellora {
struct Settings;
}
namespace vellora::database {
class Connection;
class Session;
}  // namespace vellora::database

namespace vellora::services {

class LibraryFiles;

inline constexpr std::string_view UNTITLED_PROJECT_NAME = "Untitled Student Project";
inline constexpr std::string_view COPY_SUFFIX = " (Copy)";

// What the project operations read besides the database.
struct ProjectServices {
  const Settings& settings;
  const LibraryFiles& library;
};

// What the read model needs of the services.
ProjectReadContext read_context(const ProjectServices& services);

// Throws services::ApiError 404 "Project not found." when no live project has the id.
models::LoadedProject get_project(database::Session& session, const std::string& project_id);
models::LoadedProject get_project(database::Connection& connection, const std::string& project_id);
schemas::ProjectDetail project_detail(database::Session& session, const ProjectServices& services,
                                      const std::string& project_id);
// Throws services::ApiError 404 as get_project does.
schemas::ProjectSummary project_summary(database::Session& session, const ProjectServices& services,
                                        const std::string& project_id);
std::vector<schemas::ProjectSummary> list_projects(database::Session& session,
                                                   const ProjectServices& services,
                                                   const schemas::ProjectSearchFilters& filters);
schemas::ProjectDetail create_project(database::Session& session, const ProjectServices& services,
                                      const std::optional<std::string>& name);
schemas::ProjectSummary set_archived(database::Session& session, const ProjectServices& services,
                                     const std::string& project_id, bool archived);
// Throws services::ApiError 409 while the project is active.
void delete_project(database::Session& session, const std::string& project_id);
// Without options every part is copied.
schemas::ProjectDetail duplicate_project(database::Session& session,
                                         const ProjectServices& services,
                                         const std::string& project_id,
                                         const std::optional<schemas::DuplicateOptions>& options);

}  // namespace vellora::services
