#pragma once
// The backend's configuration: fixed values, the environment's choices and the folders, read once
// at process start.
#include <string>

#include "common/app_paths.h"
#include "common/environment.h"

namespace vellora {

struct Settings {
  std::string app_name = "RiVu Vellora";
  std::string app_version = "1.2.1";
  std::string api_version = "1";
  std::string schema_version = "0.6.0";
  std::string environment = "development";
  std::string api_host = "127.0.0.1";
  int api_port = 8765;
  AppPaths paths;

  // "sqlite:///" followed by database_path with forward slashes.
  std::string database_url() const;

  // Reads VELLORA_ENV, VELLORA_API_HOST, VELLORA_API_PORT and the folders. Throws
  // std::invalid_argument when the port is not a whole number from 0 to 65535 (an empty value
  // included).
  static Settings load(const EnvironmentReader& env);
};

// The process-wide instance, built once at process start by init_settings() and read everywhere
// after. Reading it before init_settings() throws std::logic_error.
const Settings& settings();
// Installs the instance; call it before any thread reads settings(). A later call (tests) installs
// a new instance while references to earlier ones stay valid.
void init_settings(Settings loaded);

}  // namespace vellora
