/*
 * Works out the application data and resource folders, creates the data subfolders and sets the
 * backend's variables in this process's environment; prepare_environment calls the helpers in that
 * order, so a folder that cannot be created stops it before any variable is set.
 */
#include "launcher/shell/app_environment.h"

#include <glib.h>
#include <unistd.h>

#include <stdexcept>
#include <system_error>

#include "common/program_location.h"
#include "config/app_config.h"
#include "launcher/platform/known_folders.h"

namespace vellora::desktop {
namespace fs = std::filesystem;

fs::path resource_folder_for(const fs::path& executable_folder) {
  const fs::path up = executable_folder / kResourceSubfolderName;
  std::error_code error;
  // An error from is_directory, such as a missing or unreadable path, counts as not a folder, so
  // the executable folder is used.
  return fs::is_directory(up, error) ? up : executable_folder;
}

fs::path app_data_folder_in(const fs::path& local_app_data) {
  return local_app_data / kAppDataFolderName;
}

void create_app_data_folders(const fs::path& app_data) {
  for (std::string_view name : kAppDataSubfolders) {
    const fs::path folder = app_data / name;
    std::error_code error;
    // create_directories also makes missing parents and treats an existing folder as success;
    // error is a fresh object for each name.
    fs::create_directories(folder, error);
    if (error)
      throw std::runtime_error("Could not create the folder " + folder.string() + ": " +
                               error.message());
  }
}

std::vector<EnvironmentVariable> backend_environment(const fs::path& app_data,
                                                     const fs::path& resources, int process_id) {
  return {
      {"VELLORA_APP_DATA_DIR", app_data.string()},
      {"VELLORA_RESOURCE_DIR", resources.string()},
      {"VELLORA_CACHE_DIR", (app_data / "cache").string()},
      {"VELLORA_TEMP_DIR", (app_data / "temp").string()},
      {"VELLORA_LOG_DIR", (app_data / kLogsSubfolder).string()},
      {"VELLORA_API_HOST", std::string(kBackendHost)},
      {"VELLORA_API_PORT", std::to_string(kBackendPort)},
      {"VELLORA_ENV", std::string(kPackagedEnvironmentName)},
      {"VELLORA_PARENT_PID", std::to_string(process_id)},
  };
}

void prepare_environment() {
  const fs::path app_data = app_data_folder_in(local_app_data_folder());
  const fs::path resources = resource_folder_for(program_dir());
  create_app_data_folders(app_data);
  // TRUE overwrites any value already in the environment.
  for (const EnvironmentVariable& variable :
       backend_environment(app_data, resources, static_cast<int>(::getpid())))
    g_setenv(variable.name.c_str(), variable.value.c_str(), TRUE);
}

}  // namespace vellora::desktop
