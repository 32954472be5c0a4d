// The application data folders and the backend's environment.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "launcher/shell/app_environment.h"

namespace vellora::desktop {
namespace {
namespace fs = std::filesystem;

class Folders : public ::testing::Test {
 protected:
  // Each test gets its own folder named after the test, and removing it first clears whatever an
  // interrupted earlier run left behind.
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            (std::string("desktop-env-") +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

TEST(BackendEnvironment, NineVariablesInOrder) {
  const fs::path app_data = "/home/user/.local/share/RiVu Vellora";
  // Vector equality also compares order, so the nine variables must come in exactly this order.
  const std::vector<EnvironmentVariable> expected = {
      {"VELLORA_APP_DATA_DIR", "/home/user/.local/share/RiVu Vellora"},
      {"VELLORA_RESOURCE_DIR", "/opt/vellora"},
      {"VELLORA_CACHE_DIR", "/home/user/.local/share/RiVu Vellora/cache"},
      {"VELLORA_TEMP_DIR", "/home/user/.local/share/RiVu Vellora/temp"},
      {"VELLORA_LOG_DIR", "/home/user/.local/share/RiVu Vellora/logs"},
      {"VELLORA_API_HOST", "127.0.0.1"},
      {"VELLORA_API_PORT", "8765"},
      {"VELLORA_ENV", "packaged"},
      {"VELLORA_PARENT_PID", "4321"},
  };
  // The cache, temp and log folders sit under the app data folder, and the port and the parent
  // process id arrive as decimal text.
  EXPECT_EQ(backend_environment(app_data, "/opt/vellora", 4321), expected);
}

TEST_F(Folders, ResourceFolderIsTheUpFolderOnlyWhenThatIsAFolder) {
  EXPECT_EQ(resource_folder_for(root_), root_);
  // A plain file named _up_ leaves the answer at the root.
  std::ofstream(root_ / "_up_") << "a file does not count";
  EXPECT_EQ(resource_folder_for(root_), root_);
  fs::remove(root_ / "_up_");
  fs::create_directory(root_ / "_up_");
  EXPECT_EQ(resource_folder_for(root_), root_ / "_up_");
}

TEST_F(Folders, CreatesTheNineFoldersAndKeepsWhatExists) {
  const fs::path app_data = app_data_folder_in(root_);
  EXPECT_EQ(app_data, root_ / "RiVu Vellora");
  fs::create_directories(app_data / "settings");
  std::ofstream(app_data / "settings" / "app-settings.json") << "{}";
  // Called twice, and the assertions below check that the folders and the existing settings file
  // survive a repeated call.
  create_app_data_folders(app_data);
  create_app_data_folders(app_data);  // again at every start
  for (std::string_view name : kAppDataSubfolders) EXPECT_TRUE(fs::is_directory(app_data / name));
  EXPECT_TRUE(fs::exists(app_data / "settings" / "app-settings.json"));
}

TEST_F(Folders, StopsAtTheFirstFolderThatCannotBeCreated) {
  const fs::path app_data = app_data_folder_in(root_);
  fs::create_directories(app_data);
  // A file where the imports folder must go makes that folder's creation fail.
  std::ofstream(app_data / "imports") << "a file where a folder must be";
  try {
    create_app_data_folders(app_data);
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    // The error text must name the folder that could not be created.
    EXPECT_NE(std::string(error.what()).find((app_data / "imports").string()), std::string::npos);
  }
  // The test expects brand-kits to be made before imports and backups after it, so creation stops
  // at the first failure and tries none of the rest.
  EXPECT_TRUE(fs::is_directory(app_data / "brand-kits"));
  EXPECT_FALSE(fs::exists(app_data / "backups"));
}

}  // namespace
}  // namespace vellora::desktop
