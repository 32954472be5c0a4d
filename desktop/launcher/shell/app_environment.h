#pragma once
// The application data folders and the environment the backend is started with.
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vellora::desktop {

inline constexpr std::string_view kAppDataFolderName = "RiVu Vellora";
inline constexpr std::string_view kResourceSubfolderName = "_up_";
inline constexpr std::array<std::string_view, 9> kAppDataSubfolders = {
    "data", "settings", "templates", "brand-kits", "imports", "backups", "logs", "cache", "temp"};
inline constexpr std::string_view kLogsSubfolder = "logs";
inline constexpr std::string_view kPackagedEnvironmentName = "packaged";

struct EnvironmentVariable {
  std::string name;
  std::string value;
  bool operator==(const EnvironmentVariable&) const = default;
};

// The program's folder, or its "_up_" folder when that is an existing folder.
std::filesystem::path resource_folder_for(const std::filesystem::path& executable_folder);

// The application data folder inside the local application data folder.
std::filesystem::path app_data_folder_in(const std::filesystem::path& local_app_data);

// Creates the nine subfolders in order, with their parents; throws std::runtime_error at the
// first that cannot be created and leaves the rest undone.
void create_app_data_folders(const std::filesystem::path& app_data);

// The nine variables, in the order they are set.
std::vector<EnvironmentVariable> backend_environment(const std::filesystem::path& app_data,
                                                     const std::filesystem::path& resources,
                                                     int process_id);

// Folders, then variables, in this process's environment (the backend inherits them). Throws
// std::runtime_error with the display text of the first failure.
void prepare_environment();

}  // namespace vellora::desktop
