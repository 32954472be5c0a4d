#pragma once
// Everything a packet page needs before it is printed, as one script evaluated in the loaded
// page: fonts and images waited for, the district mark sized to its edge, table columns widened to
// whole words, line-end hyphens, tall blocks released, data pages fitted to their sheets and the
// decorative type drawn.
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "generators/layout/decorative_type.h"

namespace vellora::generators {

// The script's expression, with the decorative pictures kept so far. Its value is the array of
// the steps' values in the order above; a step that fails gives its error's text and leaves the
// others to run.
std::string before_print_script(const DecorativePictures& decorative_pictures);

// The steps' values from the evaluation's reply, or nullptr when it holds none.
const nlohmann::json* prepared_steps(const nlohmann::json& reply);

}  // namespace vellora::generators
