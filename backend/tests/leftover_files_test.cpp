// The start-up sweep of what ended runs left: only the program's own temporary names in its own
// folders go, and nothing that a running copy of the program still holds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/app_paths.h"
#include "common/link_free_folders.h"
#include "generators/engine/private_temp_dir.h"
#include "leftover_files.h"
#include "support/temp_dir.h"

namespace vellora {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::write_file;

class LeftoverFilesTest : public ::testing::Test {
 protected:
  LeftoverFilesTest()
      : paths_(AppPaths::resolve(fixed_environment({
            {"HOME", (temp_ / "home").string()},
            {"VELLORA_APP_DATA_DIR", (temp_ / "app-data").string()},
            {"VELLORA_RESOURCE_DIR", (temp_ / "resources").string()},
        }))) {
    // As the program sets them at start: below these no link is followed.
    set_link_free_roots(paths_.link_free_roots());
    paths_.ensure();
  }
  ~LeftoverFilesTest() override { set_link_free_roots({}); }

  fs::path in_data(const std::string& relative) const { return paths_.app_data_dir / relative; }

  TempDir temp_;
  AppPaths paths_;
};

TEST_F(LeftoverFilesTest, RemovesOnlyTheProgramsOwnTemporaryNames) {
  enum class Kind { kFile, kFolder };
  struct Entry {
    const char* path;
    Kind kind;
    bool removed;
  };
  const std::vector<Entry> entries = {
      // Whole-file writes cut off, where the program writes whole files.
      {"settings/.app-settings.json.partial-Ab12Cd", Kind::kFile, true},
      {"templates/.templates.json.partial-000000", Kind::kFile, true},
      {"data/.vellora.sqlite3.partial-zzzzzz", Kind::kFile, true},
      {"backups/project-1/.backup.json.partial-x1Y2z3", Kind::kFile, true},
      {"brand-kits/kit-1/.logo.png.partial-QWERTY", Kind::kFile, true},
      {"cache/generated-exports/p-1/.new-file.partial-abc123", Kind::kFile, true},
      // A browser folder with its profile and a packet page.
      {"temp/vellora-renderer-aB3dE6/pages/page-1.html", Kind::kFile, true},
      // Similar names that are not the program's, or lie where it writes no such file.
      {"settings/app-settings.json.partial-Ab12Cd", Kind::kFile, false},
      {"settings/.app-settings.json.partial-Ab12C", Kind::kFile, false},
      {"settings/.app-settings.json.partial-Ab12Cde", Kind::kFile, false},
      {"settings/.app-settings.json.partial-Ab-2Cd", Kind::kFile, false},
      {"settings/.partial-Ab12Cd", Kind::kFile, false},
      {"settings/.folder.partial-Ab12Cd", Kind::kFolder, false},
      {"settings/nested/.deep.json.partial-Ab12Cd", Kind::kFile, false},
      {"imports/.data.json.partial-Ab12Cd", Kind::kFile, false},
      {"logs/.backend.log.partial-Ab12Cd", Kind::kFile, false},
      {".root.json.partial-Ab12Cd", Kind::kFile, false},
      {"temp/vellora-renderer-bench-aB3dE6", Kind::kFolder, false},
      {"temp/vellora-renderer-aB3dE", Kind::kFolder, false},
      {"temp/vellora-renderer-zZ9yY8", Kind::kFile, false},
      {"temp/my-vellora-renderer-aB3dE6", Kind::kFolder, false},
      {"temp/sidecar-self-test.png", Kind::kFile, false},
  };
  for (const Entry& entry : entries) {
    if (entry.kind == Kind::kFile) {
      write_file(in_data(entry.path), "content");
    } else {
      fs::create_directories(in_data(entry.path) / "inside");
    }
  }
  // Links with the program's names are never followed or removed.
  const fs::path outside = temp_ / "outside";
  write_file(outside / "file", "foreign");
  fs::create_symlink(outside, in_data("temp/vellora-renderer-LiNk00"));
  fs::create_symlink(outside / "file", in_data("settings/.linked.json.partial-LiNk00"));
  // Inside a removed browser folder, links go as links.
  fs::create_directory_symlink(outside, in_data("temp/vellora-renderer-aB3dE6/pages/folder"));
  fs::create_symlink(outside / "file", in_data("temp/vellora-renderer-aB3dE6/pages/file"));

  remove_leftovers_of_ended_runs(paths_);

  for (const Entry& entry : entries) {
    EXPECT_EQ(fs::exists(in_data(entry.path)), !entry.removed) << entry.path;
  }
  EXPECT_FALSE(fs::exists(in_data("temp/vellora-renderer-aB3dE6")));
  EXPECT_TRUE(fs::is_symlink(in_data("temp/vellora-renderer-LiNk00")));
  EXPECT_TRUE(fs::is_symlink(in_data("settings/.linked.json.partial-LiNk00")));
  EXPECT_EQ(testing::read_file(outside / "file"), "foreign");
}

// A link planted where a swept folder should be is not followed, at the top or further down:
// what lies outside the data folder stays, however it is named.
TEST_F(LeftoverFilesTest, FollowsNoLinkPlantedAtASweptFolder) {
  struct Case {
    const char* planted;  // below the data folder, a link to the outside folder
    const char* decoy;    // in the outside folder, named as the sweep's own leftovers
  };
  const std::vector<Case> cases = {
      {"temp", "vellora-renderer-aB3dE6/profile/Preferences"},
      {"data", ".vellora.sqlite3.partial-Ab12Cd"},
      {"settings", ".app-settings.json.partial-Ab12Cd"},
      {"templates", ".templates.json.partial-Ab12Cd"},
      {"brand-kits", "kit-1/.logo.png.partial-Ab12Cd"},
      {"brand-kits/kit-1", ".logo.png.partial-Ab12Cd"},
      {"backups", ".backup.json.partial-Ab12Cd"},
      {"backups/project-1", ".backup.json.partial-Ab12Cd"},
      {"cache", "generated-exports/p-1/.new-file.partial-abc123"},
      {"cache/generated-exports", "p-1/.new-file.partial-abc123"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.planted);
    const TempDir outside;
    write_file(outside / c.decoy, "foreign");
    const fs::path planted = in_data(c.planted);
    // The real folder is set aside while the link stands in its place; a leftover beside the
    // link shows that the sweep ran.
    const fs::path aside = in_data(std::string(c.planted) + ".aside");
    fs::create_directories(planted);
    fs::rename(planted, aside);
    fs::create_directory_symlink(outside.path(), planted);
    const fs::path leftover = in_data("settings/.themes.json.partial-Sw3pt0");
    if (std::string_view(c.planted) != "settings") write_file(leftover, "half");

    remove_leftovers_of_ended_runs(paths_);

    EXPECT_TRUE(fs::exists(outside / c.decoy));
    EXPECT_TRUE(fs::is_symlink(planted));
    EXPECT_FALSE(fs::exists(leftover));
    fs::remove(planted);
    fs::rename(aside, planted);
  }
}

// A copy of the program in a process of its own that holds a browser folder and a whole-file
// write in progress until it is killed.
class RunningCopy {
 public:
  explicit RunningCopy(const AppPaths& paths) {
    int report[2];
    if (::pipe(report) != 0) throw std::runtime_error("pipe failed");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(report[0]);
      const generators::PrivateTempDir folder(paths.temp_dir, "vellora-renderer-");
      write_file(folder.path() / "page-1.html", "<p>student</p>");
      const fs::path partial = paths.settings_dir / ".themes.json.partial-Wr1t3r";
      write_file(partial, "half");
      const int writing = ::open(partial.c_str(), O_RDONLY | O_CLOEXEC);
      ::flock(writing, LOCK_EX);
      const std::string name = folder.path().filename().string();
      [[maybe_unused]] const ssize_t sent = ::write(report[1], name.data(), name.size());
      ::close(report[1]);
      while (true) ::pause();
    }
    ::close(report[1]);
    char buffer[256];
    const ssize_t n = ::read(report[0], buffer, sizeof buffer);
    ::close(report[0]);
    if (n <= 0) throw std::runtime_error("the running copy did not start");
    browser_folder_ = paths.temp_dir / std::string(buffer, static_cast<std::size_t>(n));
  }
  ~RunningCopy() { kill(); }

  const fs::path& browser_folder() const { return browser_folder_; }
  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  fs::path browser_folder_;
};

TEST_F(LeftoverFilesTest, KeepsWhatARunningCopyHoldsUntilItEnds) {
  RunningCopy copy(paths_);
  const fs::path partial = paths_.settings_dir / ".themes.json.partial-Wr1t3r";

  remove_leftovers_of_ended_runs(paths_);
  EXPECT_TRUE(fs::exists(copy.browser_folder() / "page-1.html"));
  EXPECT_TRUE(fs::exists(partial));

  copy.kill();
  remove_leftovers_of_ended_runs(paths_);
  EXPECT_FALSE(fs::exists(copy.browser_folder()));
  EXPECT_FALSE(fs::exists(partial));
}

}  // namespace
}  // namespace vellora
