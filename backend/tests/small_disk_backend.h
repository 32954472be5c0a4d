#pragma once
// The real backend on a data folder of its own, with a small file system (a tmpfs in a mount
// namespace of the backend's own) at one of its folders when asked, which a test can fill and
// empty while the backend runs: the way to meet a full disk without touching the machine's.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "export_test_support.h"
#include "support/backend_process.h"
#include "support/http_client.h"
#include "support/temp_dir.h"

namespace vellora::testing {

// Mounts a tmpfs of size $1 at $0, fills it when $3 is "full", then runs $2.
inline constexpr const char* kMountAndStart =
    "mount -t tmpfs -o size=\"$1\" vellora-small \"$0\" || exit 1; "
    "if [ \"$3\" = full ]; then cat /dev/zero > \"$0/filler\" 2>/dev/null; fi; "
    "exec \"$2\"";

inline bool has_mount_namespaces() {
  return std::system("unshare -m true 2>/dev/null") == 0;
}

// One data folder and the backend on it: under a small file system mounted at one of its folders
// when asked (in a mount namespace of the backend's own), else as it is.
class BackendOnDisk {
 public:
  struct SmallDisk {
    std::string folder;  // below the data folder
    std::string size;    // as tmpfs takes it: "64m"
    bool full_at_start = false;
    // The browser's own temporary folder (TMPDIR), not the program's.
    bool as_browser_temp = false;
  };

  BackendOnDisk(const std::function<void(const std::filesystem::path& data)>& before_start,
                const std::optional<SmallDisk>& disk, const std::optional<std::string>& browser) {
    const std::filesystem::path data = root_ / "app-data";
    std::filesystem::create_directories(data);
    before_start(data);
    BackendOptions options{.env = {{"VELLORA_APP_DATA_DIR", data.string()}}};
    if (browser) options.env["VELLORA_PDF_BROWSER"] = *browser;
    if (disk) {
      mounted_ = data / disk->folder;
      std::filesystem::create_directories(mounted_);
      if (disk->as_browser_temp) options.env["TMPDIR"] = mounted_.string();
      options.binary = "/usr/bin/unshare";
      options.args = {"-m",
                      "--propagation",
                      "private",
                      "/bin/sh",
                      "-c",
                      kMountAndStart,
                      mounted_.string(),
                      disk->size,
                      VELLORA_BACKEND_BINARY,
                      disk->full_at_start ? "full" : "room"};
    }
    backend_.emplace(std::move(options));
  }

  HttpAnswer call(const std::string& method, const std::string& path,
                  const std::optional<nlohmann::json>& body = std::nullopt) {
    return http_call(backend_->port(), method, kProjectsPrefix + path, body);
  }
  std::string make_project() {
    return make_complete_project(
        [this](const std::string& method, const std::string& path,
               const std::optional<nlohmann::json>& b) { return call(method, path, b); });
  }
  std::filesystem::path data() const { return root_ / "app-data"; }

  // The small file system as the backend sees it, through its own root.
  std::filesystem::path small_disk() const {
    return std::filesystem::path("/proc") / std::to_string(backend_->pid()) / "root" /
           mounted_.relative_path();
  }
  void fill_small_disk() const {
    const std::string command =
        "cat /dev/zero > '" + (small_disk() / "filler").string() + "' 2>/dev/null";
    static_cast<void>(std::system(command.c_str()));
  }
  void empty_small_disk() const { std::filesystem::remove(small_disk() / "filler"); }

 private:
  static constexpr const char* kProjectsPrefix = "/api/v1/projects";

  TempDir root_;
  std::filesystem::path mounted_;
  std::optional<BackendProcess> backend_;
};

}  // namespace vellora::testing
