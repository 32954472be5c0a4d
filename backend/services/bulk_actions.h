#pragma once
// One action applied to a selection of projects, one project after another, each project's change
// committed on its own. The first failure stops the run and is thrown; the projects handled before
// it keep their changes.
#include "schemas/dashboard_records.h"
#include "services/project_lifecycle.h"

namespace vellora::database {
class Session;
}

namespace vellora::services {

// Throws services::ApiError: 422 for a missing or unknown parameter (before anything changes), and
// the failure of the first project that fails (404, 409, or those of the exports).
schemas::BulkProjectActionResponse apply_bulk_project_action(
    database::Session& session, const ProjectServices& services,
    const schemas::BulkProjectAction& request);

}  // namespace vellora::services
