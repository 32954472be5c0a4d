#pragma once
// A modal error box with one OK button, shown before any window exists.
#include <string>

namespace vellora::desktop {

// Shows the box and returns once the user has closed it; false when no display could be opened
// (nothing was shown).
bool show_error_box(const std::string& caption, const std::string& text);

}  // namespace vellora::desktop
