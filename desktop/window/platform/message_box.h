#pragma once
// The error box: an error icon, a caption, a text and one OK button.
#include <string>

namespace vellora::desktop {

// Before any window exists: shows the box and returns once the user has closed it; false when no
// display could be opened (nothing was shown).
bool show_error_box(const std::string& caption, const std::string& text);

// While the window is open, on the main thread: shows the same box over the active window and
// returns at once; the box goes with its OK button or with the window.
void open_error_box(const std::string& caption, const std::string& text);

}  // namespace vellora::desktop
