#pragma once
// Opening a file or folder with the desktop's default handler for it.
#include <filesystem>

namespace vellora::desktop {

// Starts the default application for `path` without waiting for it. Throws std::runtime_error
// with the system's text when nothing can be started.
void open_with_default_app(const std::filesystem::path& path);

}  // namespace vellora::desktop
