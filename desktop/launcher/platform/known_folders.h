#pragma once
// The user's local application data folder, as the platform names it. (The program's own folder
// is common/program_location.h's program_dir.)
#include <filesystem>
#include <vector>

namespace vellora::desktop {

// The XDG data home (~/.local/share unless XDG_DATA_HOME names another), the counterpart of the
// Local AppData known folder. Throws std::runtime_error when it cannot be determined.
std::filesystem::path local_app_data_folder();

// Where a save dialog opens when it is asked for no existing folder, best first: the user's
// documents folder (XDG user dirs) when one is named, then the home folder.
std::vector<std::filesystem::path> default_save_folders();

// Absolute, without "." or ".." parts and without a trailing separator.
std::filesystem::path without_trailing_separator(const std::filesystem::path& path);

}  // namespace vellora::desktop
