#include "generators/engine/headless_browser.h"

#include <nlohmann/json.hpp>
#include <system_error>

#include "generators/engine/fontconfig_file.h"

namespace vellora::generators {
namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// Concurrent renders beyond this many wait for a tab; measured: two tabs double the throughput
// of one, four nearly triple it, and each costs a renderer process.
constexpr int kTabPoolSize = 4;
constexpr auto kTabCloseLimit = std::chrono::seconds(2);
constexpr auto kCloseGrace = std::chrono::seconds(2);

// Flags that work as root, with no display and no network services of the browser's own.
const std::vector<std::string> kBrowserFlags = {"--headless",
                                                "--remote-debugging-pipe",
                                                "--no-sandbox",
                                                "--disable-gpu",
                                                "--disable-dev-shm-usage",
                                                "--disable-background-networking",
                                                "--disable-component-update",
                                                "--disable-default-apps",
                                                "--disable-extensions",
                                                "--disable-sync",
                                                "--no-first-run",
                                                "--no-default-browser-check",
                                                "--mute-audio",
                                                "--hide-scrollbars"};

}  // namespace

HeadlessBrowser::HeadlessBrowser(ProcessLauncher& launcher, const Setup& setup,
                                 Deadline start_deadline)
    : folder_(setup.temp_root, kFolderPrefix),
      pages_(folder_.folder().make_folder("pages")),
      profile_(folder_.folder().make_folder("profile")) {
  LaunchSpec spec{setup.binary, kBrowserFlags, {}};
  // The browser writes its profile by name: a name through this process's descriptor, so that
  // a link planted on the folder's path while it runs takes none of its writes elsewhere.
  spec.arguments.push_back("--user-data-dir=" + profile_.through_descriptor().string());
  if (!setup.fonts_dir.empty()) {
    spec.environment_overrides.emplace_back(
        "FONTCONFIG_FILE", write_fontconfig_file(folder_.folder(), setup.fonts_dir).string());
  }
  process_ = launcher.launch(spec);
  pipe_ =
      std::make_unique<DevToolsPipe>(process_->take_command_pipe(), process_->take_reply_pipe());
  browser_session_ = pipe_->open_session();
  try {
    browser_session_->call("Browser.getVersion", Json::object(), start_deadline);
  } catch (const DevToolsClosed&) {
    throw std::runtime_error(setup.binary.string() + " ended before it answered.");
  } catch (const DevToolsTimeout&) {
    throw std::runtime_error(setup.binary.string() + " did not answer in time.");
  }
}

HeadlessBrowser::~HeadlessBrowser() {
  idle_tabs_.clear();
  if (!pipe_->closed()) {
    try {
      browser_session_->send("Browser.close", Json::object());
      process_->stop(kCloseGrace);
    } catch (const std::exception&) {
      // Killed below.
    }
  }
  process_->stop(std::chrono::milliseconds(0));
}

bool HeadlessBrowser::alive() {
  return !pipe_->closed() && !process_->has_exited();
}

void HeadlessBrowser::kill() {
  process_->stop(std::chrono::milliseconds(0));
}

std::unique_ptr<BrowserTab> HeadlessBrowser::acquire_tab(Deadline deadline) {
  std::unique_lock lock(pool_mutex_);
  while (true) {
    if (!alive()) throw DevToolsClosed("The browser has ended.");
    if (!idle_tabs_.empty()) {
      std::unique_ptr<BrowserTab> tab = std::move(idle_tabs_.back());
      idle_tabs_.pop_back();
      return tab;
    }
    if (open_tabs_ < kTabPoolSize) {
      ++open_tabs_;
      lock.unlock();
      const auto give_back_the_place = [&] {
        lock.lock();
        --open_tabs_;
        tab_returned_.notify_one();
      };
      try {
        return open_tab(deadline);
      } catch (const DevToolsTimeout&) {
        // A browser that cannot open a tab in time is stuck; the next render starts a new one.
        kill();
        give_back_the_place();
        throw;
      } catch (...) {
        give_back_the_place();
        throw;
      }
    }
    if (tab_returned_.wait_until(lock, deadline) == std::cv_status::timeout) {
      throw DevToolsTimeout("No browser tab became free in time.");
    }
  }
}

void HeadlessBrowser::release_tab(std::unique_ptr<BrowserTab> tab, bool reusable) {
  if (!reusable && alive()) {
    try {
      std::lock_guard lock(browser_session_mutex_);
      browser_session_->call("Target.closeTarget", {{"targetId", tab->target_id}},
                             std::chrono::steady_clock::now() + kTabCloseLimit);
    } catch (const std::exception&) {
      // A browser that cannot close a tab is stuck; the next render starts a new one.
      kill();
    }
  }
  {
    std::lock_guard lock(pool_mutex_);
    if (reusable) {
      idle_tabs_.push_back(std::move(tab));
    } else {
      --open_tabs_;
    }
  }
  tab_returned_.notify_one();
}

std::unique_ptr<BrowserTab> HeadlessBrowser::open_tab(Deadline deadline) {
  auto tab = std::make_unique<BrowserTab>();
  {
    std::lock_guard lock(browser_session_mutex_);
    const Json target =
        browser_session_->call("Target.createTarget", {{"url", "about:blank"}}, deadline);
    tab->target_id = target.at("targetId").get<std::string>();
    const Json attached = browser_session_->call(
        "Target.attachToTarget", {{"targetId", tab->target_id}, {"flatten", true}}, deadline);
    tab->session = pipe_->open_session(attached.at("sessionId").get<std::string>());
  }
  DevToolsSession& session = *tab->session;
  session.call("Page.enable", Json::object(), deadline);
  session.call("Emulation.setScriptExecutionDisabled", {{"value", true}}, deadline);
  session.call("Fetch.enable", {{"patterns", Json::array({{{"urlPattern", "*"}}})}}, deadline);
  return tab;
}

}  // namespace vellora::generators
