#pragma once
// The folders the platform names: the user's local application data and the program's own.
#include <filesystem>

namespace vellora::desktop {

// The XDG data home (~/.local/share unless XDG_DATA_HOME names another), the counterpart of the
// Local AppData known folder. Throws std::runtime_error when it cannot be determined.
std::filesystem::path local_app_data_folder();

// The folder of the running program file. Throws std::runtime_error when unknown.
std::filesystem::path executable_folder();

// Absolute, without "." or ".." parts and without a trailing separator.
std::filesystem::path without_trailing_separator(const std::filesystem::path& path);

}  // namespace vellora::desktop
