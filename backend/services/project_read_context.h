#pragma once
// What the read model (the settings views, the packet plans and the answers) reads besides the
// project: the application settings and the library, as they are at every call.
namespace vellora {
struct AppPaths;
}

namespace vellora::services {

class LibraryFiles;

struct ProjectReadContext {
  const LibraryFiles& library;
  const AppPaths& paths;
};

}  // namespace vellora::services
