// Writes the backend's OpenAPI document to the file named by its one argument, for the web page's
// generated record types. The document follows from the route table and the records alone, so no
// server, database or data folder takes part.
#include <exception>
#include <iostream>
#include <nlohmann/json.hpp>

#include "api/api_routes.h"
#include "common/file_writes.h"
#include "services/library_files.h"
#include "settings.h"

namespace {
constexpr int kUsageError = 2;
constexpr int kIndent = 2;
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: openapi_document OUTPUT.json\n";
    return kUsageError;
  }
  try {
    // The default settings: the document names the program and its versions, never a folder.
    const vellora::Settings settings;
    // Never read: the routes only keep a reference to it for their handlers.
    const vellora::services::LibraryFiles library(settings.paths.settings_dir,
                                                  settings.paths.templates_dir);
    const auto router = vellora::api::build_api_router({settings, library});
    vellora::write_file_atomically(
        argv[1], vellora::api::build_api_document(settings, *router).dump(kIndent) + "\n");
  } catch (const std::exception& error) {
    std::cerr << "openapi_document: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
