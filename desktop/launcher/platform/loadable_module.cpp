#include "launcher/platform/loadable_module.h"

#include <dlfcn.h>

#include <string>

namespace vellora::desktop {
namespace {

std::string loader_failure() {
  const char* text = ::dlerror();
  return text == nullptr ? std::string("unknown failure") : std::string(text);
}

}  // namespace

void* load_module_symbol(const std::filesystem::path& file, const char* symbol) {
  // Local binding: the module's copies of shared helpers stay its own. Never closed.
  void* module = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) throw ModuleLoadError(loader_failure());
  ::dlerror();
  void* address = ::dlsym(module, symbol);
  if (address == nullptr)
    throw ModuleLoadError("the module " + file.string() + " has no " + symbol + ": " +
                          loader_failure());
  return address;
}

}  // namespace vellora::desktop
