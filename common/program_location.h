#pragma once
// Where the running program lives and whether it runs from its development tree.
#include <filesystem>

namespace vellora {

// The folder of the running program file.
std::filesystem::path program_dir();

// True unless the program runs from the build folder of its own development tree.
bool is_packaged();

// The folder that holds the backend's own code folder: the packaged files' folder when packaged,
// else the root of the development tree.
std::filesystem::path project_root();

}  // namespace vellora
