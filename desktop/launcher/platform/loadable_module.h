#pragma once
// A shared module loaded from a file for the rest of the process's life (what it links, a
// toolkit among them, cannot be unloaded).
#include <filesystem>
#include <stdexcept>

namespace vellora::desktop {

class ModuleLoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Loads the module at `file`, binding all its symbols at once, and answers the address of its
// exported `symbol`. Throws ModuleLoadError with the loader's text.
void* load_module_symbol(const std::filesystem::path& file, const char* symbol);

}  // namespace vellora::desktop
