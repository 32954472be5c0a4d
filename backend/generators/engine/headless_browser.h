#pragma once
// One running headless browser: its private folder (profile, font configuration, page files),
// its process and DevTools connection, and a small pool of attached tabs set up for printing.
#include <sys/types.h>

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "generators/engine/browser_process.h"
#include "generators/engine/devtools_pipe.h"
#include "generators/engine/private_temp_dir.h"

namespace vellora::generators {

// A tab whose page runs no script and whose every request pauses for a decision.
struct BrowserTab {
  std::string target_id;
  std::unique_ptr<DevToolsSession> session;
};

class HeadlessBrowser {
 public:
  // The private folder's name under the temporary root, before its random part.
  static constexpr std::string_view kFolderPrefix = "vellora-renderer-";

  struct Setup {
    std::filesystem::path binary;
    std::filesystem::path fonts_dir;  // empty: system fonts only
    std::filesystem::path temp_root;
  };

  // Starts the browser and waits until it answers. Throws std::runtime_error saying why not.
  HeadlessBrowser(ProcessLauncher& launcher, const Setup& setup, Deadline start_deadline);
  HeadlessBrowser(const HeadlessBrowser&) = delete;
  HeadlessBrowser& operator=(const HeadlessBrowser&) = delete;
  // Closes the browser (killing it when it does not leave) and removes its folder.
  ~HeadlessBrowser();

  bool alive();
  pid_t pid() const { return process_->pid(); }
  // Where page files are written; only this user can read it.
  const OpenFolder& pages() const { return pages_; }

  // An idle tab, a new one while the pool is below its size, else the first one returned.
  // Throws DevToolsClosed when the browser has gone and DevToolsTimeout at the deadline.
  std::unique_ptr<BrowserTab> acquire_tab(Deadline deadline);
  // Puts a tab back in the pool, or closes it when it must not be reused; a browser that
  // cannot close it is killed.
  void release_tab(std::unique_ptr<BrowserTab> tab, bool reusable);
  void kill();

 private:
  std::unique_ptr<BrowserTab> open_tab(Deadline deadline);

  PrivateTempDir folder_;
  OpenFolder pages_;
  OpenFolder profile_;
  std::unique_ptr<BrowserProcess> process_;
  std::unique_ptr<DevToolsPipe> pipe_;
  std::mutex browser_session_mutex_;
  std::unique_ptr<DevToolsSession> browser_session_;

  std::mutex pool_mutex_;
  std::condition_variable tab_returned_;
  std::vector<std::unique_ptr<BrowserTab>> idle_tabs_;
  int open_tabs_ = 0;
};

}  // namespace vellora::generators
