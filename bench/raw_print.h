#pragma once
// The browser's own print of a page, as a reference for render_pdf: a tab of a separate headless
// browser (the same binary) navigates to the page file, waits for its load and its fonts, prints
// it and reads the PDF back, with none of the renderer's steps between the written page and the
// PDF.
#include <chrono>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "generators/engine/browser_process.h"
#include "generators/engine/devtools_pipe.h"
#include "generators/engine/file_url.h"
#include "generators/engine/headless_browser.h"
#include "generators/engine/private_temp_dir.h"

namespace vellora::bench {

class RawPrinter {
 public:
  struct Times {
    double print_ms = 0;  // Page.printToPDF alone
    double whole_ms = 0;  // navigate, load, fonts and print
  };

  RawPrinter(const std::filesystem::path& fonts_dir, const std::filesystem::path& temp_root)
      : browser_(launcher_, {kBrowser, fonts_dir, temp_root}, Clock::now() + kCallLimit),
        tab_(browser_.acquire_tab(Clock::now() + kCallLimit)) {}
  RawPrinter(const RawPrinter&) = delete;
  RawPrinter& operator=(const RawPrinter&) = delete;
  ~RawPrinter() { browser_.release_tab(std::move(tab_), true); }

  // Where page files go: the browser may read them.
  const generators::OpenFolder& pages() const { return browser_.pages(); }

  pid_t browser_pid() const { return browser_.pid(); }

  // The page as it stands after `script` has run in it, serialized: printed raw, it shows what a
  // print of the prepared page costs without the preparing.
  std::string prepared_page(const std::filesystem::path& page, const std::string& script) {
    generators::DevToolsSession& session = *tab_->session;
    const auto deadline = Clock::now() + kCallLimit;
    load(page, deadline);
    session.call("Runtime.evaluate", {{"expression", script}, {"awaitPromise", true}}, deadline,
                 continue_requests());
    const nlohmann::json serialized =
        session.call("Runtime.evaluate",
                     {{"expression", "'<!doctype html>' + document.documentElement.outerHTML"},
                      {"returnByValue", true}},
                     deadline, continue_requests());
    return serialized.at("result").at("value").get<std::string>();
  }

  Times print(const std::filesystem::path& page) {
    generators::DevToolsSession& session = *tab_->session;
    const auto whole_start = Clock::now();
    const auto deadline = whole_start + kCallLimit;
    load(page, deadline);
    session.call("Runtime.evaluate",
                 {{"expression", "document.fonts.ready.then(() => true)"}, {"awaitPromise", true}},
                 deadline, continue_requests());
    // The PDF comes back as a stream, as the renderer takes it.
    const auto print_start = Clock::now();
    const nlohmann::json printed = session.call("Page.printToPDF",
                                                {{"printBackground", true},
                                                 {"preferCSSPageSize", true},
                                                 {"displayHeaderFooter", false},
                                                 {"transferMode", "ReturnAsStream"}},
                                                deadline, continue_requests());
    const std::string stream = printed.at("stream").get<std::string>();
    while (!session
                .call("IO.read", {{"handle", stream}, {"size", kStreamChunkBytes}}, deadline,
                      continue_requests())
                .value("eof", true)) {
    }
    session.send("IO.close", {{"handle", stream}});
    return {milliseconds_since(print_start), milliseconds_since(whole_start)};
  }

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr const char* kBrowser = "/usr/lib/chromium/chromium-headless-shell";
  static constexpr auto kCallLimit = std::chrono::seconds(60);
  static constexpr int kStreamChunkBytes = 4 << 20;

  static double milliseconds_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }

  // Every request the tab pauses goes on: the bare print applies no policy.
  generators::DevToolsSession::EventHandler continue_requests() {
    return [this](const nlohmann::json& event) {
      if (event.value("method", std::string()) == "Fetch.requestPaused")
        tab_->session->send("Fetch.continueRequest", {{"requestId", event["params"]["requestId"]}});
    };
  }

  void load(const std::filesystem::path& page, Clock::time_point deadline) {
    generators::DevToolsSession& session = *tab_->session;
    bool loaded = false;
    const generators::DevToolsSession::EventHandler continue_request = continue_requests();
    const generators::DevToolsSession::EventHandler on_event = [&](const nlohmann::json& event) {
      continue_request(event);
      if (event.value("method", std::string()) == "Page.loadEventFired") loaded = true;
    };
    session.call("Page.navigate", {{"url", generators::file_url_from_path(page)}}, deadline,
                 on_event);
    if (!loaded) {
      session.wait_for_event(deadline, [&](const nlohmann::json& event) {
        on_event(event);
        return loaded;
      });
    }
  }

  generators::ProcessLauncher launcher_;
  generators::HeadlessBrowser browser_;
  std::unique_ptr<generators::BrowserTab> tab_;
};

}  // namespace vellora::bench
