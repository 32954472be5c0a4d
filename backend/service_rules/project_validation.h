#pragma once
// The four step validations of a project: each answers its issues in a fixed order, with the
// field paths indexing the lists as passed.
#include <string_view>
#include <vector>

#include "schemas/project_records.h"

namespace vellora::services {

schemas::StepValidation validate_student_setup(const schemas::StudentSetupDraft& draft);
schemas::StepValidation validate_goals(const std::vector<schemas::GoalResponse>& goals);
schemas::StepValidation validate_at_a_glance(const schemas::AtAGlanceResponse& at_a_glance);
schemas::StepValidation validate_data_sheets(
    const std::vector<schemas::DataSheetResponse>& data_sheets);

// True when the text is empty once white space is trimmed from both ends.
bool is_blank(std::string_view text);

}  // namespace vellora::services
