#pragma once
// The answers: a loaded project turned into the records that the project routes answer
// (`ProjectDetail`, `ProjectSummary`) and what the project list keeps of each project. Nothing
// here writes to the database; the things kept across calls are each project's stored theme id,
// whether its at-a-glance step is complete and what the data-sheet check reads of each sheet,
// each beside the exact text that it was read from.
#include <vector>

#include "models/loaded_project.h"
#include "models/project_summary_rows.h"
#include "schemas/dashboard_records.h"
#include "schemas/project_records.h"
#include "services/project_read_context.h"

namespace vellora::services {

// What the project list keeps of a project (its entry), from the rows it is computed from.
models::ProjectListFacts _list_facts(const models::ProjectSummaryRows& project);
// The answer of the project list, from a project's row and entry, or from the rows that the
// entry is computed from.
schemas::ProjectSummary _summary(const ProjectReadContext& context, const models::Project& project,
                                 models::ProjectListFacts facts);
schemas::ProjectSummary _summary(const ProjectReadContext& context,
                                 const models::ProjectSummaryRows& project);
schemas::ProjectDetail _detail(const ProjectReadContext& context,
                               const models::LoadedProject& project);
// The project's data sheets as its answer lists them.
std::vector<schemas::DataSheetResponse> _data_sheet_responses(const ProjectReadContext& context,
                                                              const models::LoadedProject& project);

}  // namespace vellora::services
