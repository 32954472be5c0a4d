/*
 * Keeps one process-wide renderer that turns an HTML string into PDF bytes through a pooled
 * headless browser. The exported functions at the end forward to a single static Renderer. A
 * render leases a tab, writes the page to a private file and navigates to it, answering each
 * paused request through a ResourcePolicy, then runs the before-print script, prints, and reads
 * the PDF back as a stream, or inline when the stream cannot be read. A watcher thread, started
 * with the first browser, ends the browser after an idle period. Renders in flight share the
 * browser through shared_ptr, so a replaced or idle browser lives until the last of them finishes.
 */
#include "generators/engine/pdf_renderer.h"

#include <unistd.h>

#include <spdlog/spdlog.h>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <system_error>
#include <thread>

#include "common/link_free_folders.h"
#include "common/out_of_space.h"
#include "generators/document/base64.h"
#include "generators/engine/browser_process.h"
#include "generators/engine/devtools_pipe.h"
#include "generators/engine/file_url.h"
#include "generators/engine/headless_browser.h"
#include "generators/engine/pdf_renderer_testing.h"
#include "generators/engine/private_temp_dir.h"
#include "generators/engine/resource_policy.h"
#include "generators/layout/before_print.h"
#include "native_runtime.h"

namespace vellora::generators {
namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// Thrown as RendererUnavailable both when no executable is found and when a start fails for a
// reason other than a refused link or a full disk.
constexpr const char* kUnavailableMessage =
    "The PDF renderer is present but its native rendering libraries are unavailable. "
    "The browser engine it renders with (Chromium headless shell) must be installed before the "
    "export is retried.";
constexpr const char* kBrowserEndedMessage = "The PDF renderer's browser ended during the render.";
constexpr const char* kPageCrashedMessage = "The PDF renderer's page crashed during the render.";

constexpr const char* kMainLogChannel = "renderer";
constexpr const char* kFontsLogChannel = "renderer.fonts";
// Consulted only when the options name no browser; a set but unusable value stops the search
// instead of falling back.
constexpr const char* kBrowserVariable = "VELLORA_PDF_BROWSER";
// Separate from the render timeout: a render's deadline is computed only after running_browser
// returns.
constexpr auto kBrowserStartLimit = std::chrono::seconds(30);
constexpr auto kCrashProbeLimit = std::chrono::seconds(2);
// A PDF is read back in pieces of this size.
constexpr int kStreamChunkBytes = 4 << 20;

// Where the browser is looked for, after the renderer-native folder.
const std::vector<fs::path> kSystemBrowsers = {"/usr/lib/chromium/chromium-headless-shell",
                                               "/usr/lib/chromium/chromium"};
// Tried in this order inside renderer_native_dir(), ahead of the kSystemBrowsers paths.
const std::vector<std::string> kBrowserProgramNames = {"chromium-headless-shell", "chromium"};

// Sets a channel's level, creating the channel on the default logger's outputs when needed.
void restrict_log_channel(const std::string& name, spdlog::level::level_enum level) {
  // spdlog::get returns null for an unregistered name; the new logger shares the default logger's
  // sinks, so its output lands in the same places.
  std::shared_ptr<spdlog::logger> logger = spdlog::get(name);
  if (!logger) {
    const auto& sinks = spdlog::default_logger()->sinks();
    logger = std::make_shared<spdlog::logger>(name, sinks.begin(), sinks.end());
    try {
      spdlog::register_logger(logger);
    } catch (const spdlog::spdlog_ex&) {
      logger = spdlog::get(name);  // another thread registered it first
    }
  }
  // Still null only if the name was dropped between the failed registration and the re-fetch; the
  // level is then left unset.
  if (logger) logger->set_level(level);
}

// Runs on every configure and render, so both channels exist before log_to needs them; the main
// channel passes only errors, the fonts channel warnings too.
void restrict_log_channels() {
  restrict_log_channel(kMainLogChannel, spdlog::level::err);
  restrict_log_channel(kFontsLogChannel, spdlog::level::warn);
}

// A channel that is not registered swallows the message without error.
void log_to(const char* channel, spdlog::level::level_enum level, const std::string& message) {
  if (auto logger = spdlog::get(channel)) logger->log(level, message);
}

// The error_code overload makes a missing or unreadable path answer false instead of throwing;
// is_regular_file follows links.
bool is_executable_file(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

// The order is the configured path, then the environment variable, then each program name in the
// native folder, then the system paths; only the last two steps search.
std::optional<fs::path> locate_browser(const fs::path& configured) {
  if (!configured.empty()) {
    return is_executable_file(configured) ? std::optional(configured) : std::nullopt;
  }
  if (const char* named = std::getenv(kBrowserVariable); named != nullptr && *named != '\0') {
    const fs::path path(named);
    return is_executable_file(path) ? std::optional(path) : std::nullopt;
  }
  std::vector<fs::path> candidates;
  for (const std::string& name : kBrowserProgramNames) {
    candidates.push_back(renderer_native_dir() / name);
  }
  candidates.insert(candidates.end(), kSystemBrowsers.begin(), kSystemBrowsers.end());
  for (const fs::path& candidate : candidates) {
    if (is_executable_file(candidate)) return candidate;
  }
  return std::nullopt;
}

// The answer is an offset from the start of text, not from `from`, and `from` must not exceed
// text.size(); case is folded byte by byte, so only ASCII letters match across case.
std::optional<std::size_t> find_ignoring_case(std::string_view text, std::string_view word,
                                              std::size_t from = 0) {
  const auto found = std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(),
                                 word.begin(), word.end(), [](char a, char b) {
                                   return std::tolower(static_cast<unsigned char>(a)) ==
                                          std::tolower(static_cast<unsigned char>(b));
                                 });
  if (found == text.end()) return std::nullopt;
  return static_cast<std::size_t>(found - text.begin());
}

// Just past the first tag that opens with `opening` ("<head"), or std::nullopt.
std::optional<std::size_t> position_after_tag(std::string_view html, std::string_view opening) {
  // Each miss resumes one byte past the previous hit, so "<header>" is passed over when looking
  // for "<head", since the byte after the name is 'e'.
  for (std::optional<std::size_t> at = find_ignoring_case(html, opening); at;
       at = find_ignoring_case(html, opening, *at + 1)) {
    const std::size_t next = *at + opening.size();
    // Example: in "<HTML><Head lang=x>", "<head" matches at 6, byte 11 is a space, the '>' is at
    // 18, and 19 is returned.
    if (next < html.size() && (html[next] == '>' || html[next] == '/' ||
                               std::isspace(static_cast<unsigned char>(html[next])))) {
      const std::size_t end = html.find('>', next);
      // A matching tag with no closing '>' ends the search at once; later occurrences are not
      // tried.
      if (end == std::string_view::npos) return std::nullopt;
      return end + 1;
    }
  }
  return std::nullopt;
}

// The page file's bytes: with a base folder, a <base> element goes before anything that could
// hold a relative reference.
std::string page_document(const std::string& html, const std::optional<fs::path>& base_folder) {
  if (!base_folder) return html;
  std::string base_url = file_url_from_path(*base_folder);
  if (base_url.back() != '/') base_url += '/';
  const std::string base_element = "<base href=\"" + base_url + "\">";
  // Falls back from <head to <html to the doctype, and finally to the very start of the document.
  std::optional<std::size_t> at = position_after_tag(html, "<head");
  if (!at) at = position_after_tag(html, "<html");
  if (!at) at = position_after_tag(html, "<!doctype");
  const std::size_t insert_at = at.value_or(0);
  return html.substr(0, insert_at) + base_element + html.substr(insert_at);
}

// The base URL is taken as a filesystem path; symlinks in its existing prefix are resolved, and
// when that fails the throwing overload of fs::absolute is used instead.
std::optional<fs::path> resolved_base_folder(const std::optional<std::string>& base_url) {
  if (!base_url || base_url->empty()) return std::nullopt;
  std::error_code error;
  fs::path folder = fs::weakly_canonical(fs::absolute(*base_url, error), error);
  if (error) return fs::absolute(*base_url);
  return folder;
}

constexpr const char* kStreamTransfer = "ReturnAsStream";
constexpr const char* kInlineTransfer = "ReturnAsBase64";

// preferCSSPageSize lets the page's own @page size win over the default paper, and printBackground
// keeps background colours and images.
Json print_options(const char* transfer_mode) {
  return {{"printBackground", true},
          {"preferCSSPageSize", true},
          {"displayHeaderFooter", false},
          {"transferMode", transfer_mode}};
}

// A reply whose data does not decode as base64 fails the render with a runtime_error.
std::string inline_pdf(const Json& printed) {
  std::optional<std::string> pdf = decode_base64(printed.value("data", std::string()));
  if (!pdf) throw std::runtime_error("The PDF renderer answered an unreadable PDF.");
  return std::move(*pdf);
}

// Reads until a chunk reports eof; a chunk without the field counts as the last one. Each chunk is
// decoded only when flagged base64Encoded. on_event keeps answering paused requests and crash
// reports during every read.
std::string read_stream(DevToolsSession& session, const std::string& handle, Deadline deadline,
                        const DevToolsSession::EventHandler& on_event) {
  std::string pdf;
  while (true) {
    const Json chunk = session.call("IO.read", {{"handle", handle}, {"size", kStreamChunkBytes}},
                                    deadline, on_event);
    const std::string data = chunk.value("data", std::string());
    if (chunk.value("base64Encoded", false)) {
      const std::optional<std::string> bytes = decode_base64(data);
      if (!bytes) throw std::runtime_error("The PDF renderer answered an unreadable PDF stream.");
      pdf += *bytes;
    } else {
      pdf += data;
    }
    if (chunk.value("eof", true)) break;
  }
  // Nothing waits on the close: its answer is dropped by the tab's next command.
  session.send("IO.close", {{"handle", handle}});
  return pdf;
}

// A tab taken from a browser's pool, given back (or closed when marked spoiled) when it goes.
class TabLease {
 public:
  // browser_ is declared before tab_, so it is already set when tab_'s initializer calls through
  // it after the move; a failed acquire throws before any release is owed.
  TabLease(std::shared_ptr<HeadlessBrowser> browser, Deadline deadline)
      : browser_(std::move(browser)), tab_(browser_->acquire_tab(deadline)) {}
  TabLease(const TabLease&) = delete;
  TabLease& operator=(const TabLease&) = delete;
  // Runs on every exit path, returning the tab to the pool or, once spoiled, closing its target.
  ~TabLease() { browser_->release_tab(std::move(tab_), reusable_); }

  DevToolsSession& session() { return *tab_->session; }
  void spoil() { reusable_ = false; }

 private:
  std::shared_ptr<HeadlessBrowser> browser_;
  std::unique_ptr<BrowserTab> tab_;
  bool reusable_ = true;
};

// Raised from the event handler when the tab reports a crash; render_once spoils the tab so it is
// never reused.
class PageCrashed : public std::runtime_error {
 public:
  PageCrashed() : std::runtime_error(kPageCrashedMessage) {}
};

// mutex_ guards options_, browser_, before_print_, renders_running_, last_render_end_ and ending_;
// idle_changed_ wakes the idle watcher whenever one of them changes.
class Renderer {
 public:
  // The log registry is made first so that it outlives this object at exit, when the idle watch
  // may still log.
  Renderer() { spdlog::default_logger(); }
  // ending_ is set under the lock before the wake-up, so the watcher cannot miss it between its
  // check and its wait.
  ~Renderer() {
    {
      std::lock_guard lock(mutex_);
      ending_ = true;
    }
    idle_changed_.notify_all();
    if (idle_watch_.joinable()) idle_watch_.join();
  }

  // Only the three fields that go into the browser's Setup force a new browser; changes to the
  // timeout or the idle time take effect on the running one.
  void configure(RendererOptions options) {
    restrict_log_channels();
    std::error_code error;
    if (!options.fonts_dir.empty() && !fs::is_directory(options.fonts_dir, error)) {
      log_to(kFontsLogChannel, spdlog::level::warn,
             "The packet fonts folder is missing: " + options.fonts_dir.string());
    }
    // Declared before the lock block, so a replaced browser is destroyed after mutex_ is released;
    // its close may wait for its grace period, and renders still holding it delay that until they
    // end.
    std::shared_ptr<HeadlessBrowser> replaced;
    {
      std::lock_guard lock(mutex_);
      const bool same_browser = options.fonts_dir == options_.fonts_dir &&
                                options.temp_root == options_.temp_root &&
                                options.browser == options_.browser;
      options_ = std::move(options);
      if (!same_browser) replaced = std::move(browser_);
    }
    // Wakes the watcher so that it rereads idle_shutdown.
    idle_changed_.notify_all();
  }

  // Probing starts a browser, and with it the idle watcher, when none is running; any failure
  // reads as false.
  bool available() noexcept {
    try {
      running_browser();
      return true;
    } catch (...) {
      return false;
    }
  }

  void shutdown() {
    // When no render holds it, the browser is closed gracefully here, as this pointer goes out of
    // scope.
    std::shared_ptr<HeadlessBrowser> ending;
    {
      std::lock_guard lock(mutex_);
      ending = std::move(browser_);
    }
    // Only renders hold it now, and no new one can take it: they fail at once rather than at
    // their time limit, and the last of them removes its folder.
    if (ending && ending.use_count() > 1) ending->kill();
  }

  std::optional<pid_t> browser_pid() {
    std::lock_guard lock(mutex_);
    if (!browser_) return std::nullopt;
    return browser_->pid();
  }

  void set_before_print_hook(std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    before_print_ = std::move(hook);
  }

  std::string render(const PdfRenderRequest& request) {
    restrict_log_channels();
    prepare_native_runtime();
    // Counts for the whole call, retries included, so the watcher cannot end the browser
    // mid-render.
    const RenderInProgress in_progress(*this);
    const std::chrono::milliseconds limit = render_timeout();
    // A browser found dead before the page reached it is replaced once; nothing was lost.
    for (int attempt = 0;; ++attempt) {
      bool page_opened = false;
      try {
        std::shared_ptr<HeadlessBrowser> browser = running_browser();
        // The limit starts once a browser runs: starting one has a limit of its own.
        const Deadline deadline = std::chrono::steady_clock::now() + limit;
        return render_once(browser, request, deadline, page_opened);
      } catch (const DevToolsClosed&) {
        // Example: a browser that died between renders fails acquire_tab with DevToolsClosed
        // before any page opens, so the loop starts a new one once; a second failure, or any
        // failure after navigation, becomes kBrowserEndedMessage.
        if (!page_opened && attempt == 0) continue;
        throw std::runtime_error(kBrowserEndedMessage);
      } catch (const DevToolsTimeout&) {
        // Other exceptions, including PageCrashed and RendererUnavailable, pass through this loop
        // unchanged.
        throw std::runtime_error("The PDF render did not finish within its time limit of " +
                                 std::to_string(limit.count()) + " ms.");
      } catch (const DevToolsCommandError& error) {
        throw std::runtime_error(std::string("The PDF renderer failed: ") + error.what());
      } catch (const nlohmann::json::exception& error) {
        throw std::runtime_error(std::string("The PDF renderer answered unexpectedly: ") +
                                 error.what());
      }
    }
  }

 private:
  // Marks a render as running, so that the idle watch leaves its browser alone; its end starts
  // the idle time again.
  class RenderInProgress {
   public:
    explicit RenderInProgress(Renderer& renderer) : renderer_(renderer) {
      std::lock_guard lock(renderer_.mutex_);
      ++renderer_.renders_running_;
    }
    RenderInProgress(const RenderInProgress&) = delete;
    RenderInProgress& operator=(const RenderInProgress&) = delete;
    ~RenderInProgress() {
      {
        std::lock_guard lock(renderer_.mutex_);
        --renderer_.renders_running_;
        // Set on failure as well, so the idle clock always restarts from the latest render to end.
        renderer_.last_render_end_ = std::chrono::steady_clock::now();
      }
      renderer_.idle_changed_.notify_all();
    }

   private:
    Renderer& renderer_;
  };

  // Runs from the first browser start to the end of the program: ends the browser once it has
  // been idle for the configured time.
  void watch_idle_browser() {
    // Example: with a 60 s idle time and the last render ending at t=100, a check at t=130 sleeps
    // until t=160; a render ending at t=150 wakes it, and the new end is t=210.
    std::unique_lock lock(mutex_);
    while (!ending_) {
      if (!browser_ || renders_running_ > 0) {
        idle_changed_.wait(lock);
        continue;
      }
      const auto idle_end = last_render_end_ + options_.idle_shutdown;
      if (std::chrono::steady_clock::now() < idle_end) {
        idle_changed_.wait_until(lock, idle_end);
        continue;
      }
      // Once it is moved out under the lock, a render arriving now starts a fresh browser instead
      // of taking this one.
      std::shared_ptr<HeadlessBrowser> idle = std::move(browser_);
      // Closing the browser takes a moment; renders may start a new one meanwhile.
      lock.unlock();
      // Destroyed outside the lock, because closing may wait up to the browser's close grace.
      idle.reset();
      lock.lock();
    }
  }

  std::chrono::milliseconds render_timeout() {
    std::lock_guard lock(mutex_);
    return options_.render_timeout;
  }

  // mutex_ stays held through the whole start, up to kBrowserStartLimit, so renders that arrive
  // meanwhile wait and then share the one new browser.
  std::shared_ptr<HeadlessBrowser> running_browser() {
    std::lock_guard lock(mutex_);
    if (browser_ && browser_->alive()) return browser_;
    // Renders still holding the old browser keep it until they finish.
    browser_.reset();
    const std::optional<fs::path> binary = locate_browser(options_.browser);
    if (!binary) {
      log_to(kMainLogChannel, spdlog::level::err,
             "No executable browser engine was found for the PDF renderer.");
      throw RendererUnavailable(kUnavailableMessage);
    }
    try {
      browser_ = std::make_shared<HeadlessBrowser>(
          launcher_, HeadlessBrowser::Setup{*binary, options_.fonts_dir, options_.temp_root},
          std::chrono::steady_clock::now() + kBrowserStartLimit);
      // A fresh browser counts as just used, so the watcher does not end it before its first
      // render.
      last_render_end_ = std::chrono::steady_clock::now();
      // Started once; the thread runs until the destructor, so it is never started twice.
      if (!idle_watch_.joinable()) idle_watch_ = std::thread([this] { watch_idle_browser(); });
      idle_changed_.notify_all();
    } catch (const std::exception& error) {
      log_to(kMainLogChannel, spdlog::level::err,
             std::string("The PDF renderer's browser did not start: ") + error.what());
      // A link where its folder goes, and a disk without room for its files, are what stopped
      // it: the caller says so in their own words. Anything else is the engine's failure.
      if (dynamic_cast<const LinkRefused*>(&error) != nullptr || is_out_of_space(error)) throw;
      throw RendererUnavailable(kUnavailableMessage);
    }
    return browser_;
  }

  // Copied under the lock so the hook runs without holding mutex_.
  std::function<void()> before_print_hook() {
    std::lock_guard lock(mutex_);
    return before_print_;
  }

  // Only crashes, timeouts, a closed connection and malformed replies spoil the tab; a failed
  // command or a navigation error leaves it reusable.
  std::string render_once(const std::shared_ptr<HeadlessBrowser>& browser,
                          const PdfRenderRequest& request, Deadline deadline, bool& page_opened) {
    TabLease lease(browser, deadline);
    try {
      return print_page(*browser, lease.session(), request, deadline, page_opened);
    } catch (const PageCrashed&) {
      lease.spoil();
      throw;
    } catch (const DevToolsTimeout&) {
      lease.spoil();
      throw;
    } catch (const DevToolsClosed&) {
      lease.spoil();
      throw;
    } catch (const nlohmann::json::exception&) {
      lease.spoil();
      throw;
    }
  }

  std::string print_page(HeadlessBrowser& browser, DevToolsSession& session,
                         const PdfRenderRequest& request, Deadline deadline, bool& page_opened) {
    const std::optional<fs::path> base_folder = resolved_base_folder(request.base_url);
    // page_count_ is atomic, so concurrent renders get distinct names: the third page ever printed
    // is written as page-3.html.
    const PrivateTempFile page(browser.pages(), "page-" + std::to_string(++page_count_) + ".html",
                               page_document(request.html, base_folder));
    // The page file itself is passed to the policy separately; the base folder, when given, joins
    // the request's extra paths.
    std::vector<fs::path> allowed = request.extra_allowed_paths;
    if (base_folder) allowed.push_back(*base_folder);
    const ResourcePolicy policy(page.path(), allowed);

    bool loaded = false;
    // Runs for every event delivered during the calls below. Each request pauses under the "*"
    // pattern, so every one must be continued or failed here, or the page waits on it until the
    // deadline.
    const DevToolsSession::EventHandler on_event = [&](const Json& event) {
      const std::string method = event.value("method", std::string());
      if (method == "Fetch.requestPaused") {
        const Json& params = event.at("params");
        const std::string request_id = params.at("requestId").get<std::string>();
        if (policy.allows(params.at("request").value("url", std::string()))) {
          session.send("Fetch.continueRequest", {{"requestId", request_id}});
        } else {
          session.send("Fetch.failRequest",
                       {{"requestId", request_id}, {"errorReason", "BlockedByClient"}});
        }
      } else if (method == "Page.loadEventFired") {
        // Can already become true inside the navigate call, and the wait below is then skipped.
        loaded = true;
      } else if (method == "Inspector.targetCrashed") {
        throw PageCrashed();
      }
    };

    try {
      const Json navigation = session.call(
          "Page.navigate", {{"url", file_url_from_path(page.path())}}, deadline, on_event);
      // From here on the page is in the browser's hands: a failure is this render's own.
      page_opened = true;
      if (const std::string error = navigation.value("errorText", std::string()); !error.empty()) {
        throw std::runtime_error("The PDF renderer could not open the page: " + error);
      }
      if (!loaded) {
        session.wait_for_event(deadline, [&](const Json& event) {
          on_event(event);
          return loaded;
        });
      }
      // decorative_pictures_ is shared across renders: the script gets what earlier renders
      // learned, and the last step of this result is kept for later ones.
      const Json prepared = session.call("Runtime.evaluate",
                                         {{"expression", before_print_script(decorative_pictures_)},
                                          {"awaitPromise", true},
                                          {"returnByValue", true}},
                                         deadline, on_event);
      if (const Json* steps = prepared_steps(prepared); steps != nullptr && !steps->empty())
        decorative_pictures_.remember(steps->back());
      // The hook runs after the page is prepared and before it is printed.
      if (const std::function<void()> hook = before_print_hook()) hook();
      const Json printed =
          session.call("Page.printToPDF", print_options(kStreamTransfer), deadline, on_event);
      // A reply without a stream handle throws a JSON error, which spoils the tab.
      const std::string stream = printed.at("stream").get<std::string>();
      try {
        return read_stream(session, stream, deadline, on_event);
      } catch (const DevToolsCommandError& error) {
        // The browser keeps a streamed PDF in a temporary file of its own, which a full disk
        // leaves unreadable: the same PDF then comes inline, in the answer itself.
        log_to(kMainLogChannel, spdlog::level::err,
               std::string("The PDF renderer's stream could not be read; printing again inline: ") +
                   error.what());
        // The failed handle is closed before printing again, so the browser can drop its temporary
        // file.
        session.send("IO.close", {{"handle", stream}});
        return inline_pdf(
            session.call("Page.printToPDF", print_options(kInlineTransfer), deadline, on_event));
      }
    } catch (const DevToolsCommandError&) {
      // A page whose renderer died fails its command, and the crash report may follow the
      // failure: one more round trip tells the two apart.
      session.call("Runtime.evaluate", {{"expression", "0"}},
                   std::min(deadline, std::chrono::steady_clock::now() + kCrashProbeLimit),
                   on_event);
      // The original command error is rethrown. The probe's deadline is capped: with 500 ms of the
      // render left, it gets 500 ms rather than 2 s.
      throw;
    }
  }

  // Declared first so that it outlives every browser it started.
  ProcessLauncher launcher_;
  std::mutex mutex_;
  RendererOptions options_;
  std::shared_ptr<HeadlessBrowser> browser_;
  std::function<void()> before_print_;
  // Incremented outside mutex_, which is why it is atomic.
  std::atomic<std::uint64_t> page_count_{0};
  DecorativePictures decorative_pictures_;
  // Renders between RenderInProgress construction and destruction; the watcher leaves the browser
  // alone while this is above zero.
  int renders_running_ = 0;
  std::chrono::steady_clock::time_point last_render_end_{};
  bool ending_ = false;
  std::condition_variable idle_changed_;
  std::thread idle_watch_;
};

// A function-local static is built on the first call, safely across threads, and destroyed at
// exit, when its destructor joins the watcher.
Renderer& renderer() {
  static Renderer instance;
  return instance;
}

}  // namespace

// Removes temporary folders that carry the browser's prefix and were left under temp_root by
// earlier runs.
void remove_abandoned_renderer_folders(const fs::path& temp_root) {
  remove_abandoned_temp_dirs(temp_root, HeadlessBrowser::kFolderPrefix);
}

void configure_renderer(RendererOptions options) {
  renderer().configure(std::move(options));
}

std::string render_pdf(const PdfRenderRequest& request) {
  return renderer().render(request);
}

bool renderer_available() {
  return renderer().available();
}

void shutdown_renderer() {
  renderer().shutdown();
}

namespace testing {

std::optional<pid_t> browser_pid() {
  return renderer().browser_pid();
}

void set_before_print_hook(std::function<void()> hook) {
  renderer().set_before_print_hook(std::move(hook));
}

}  // namespace testing
}  // namespace vellora::generators
