#include "window/platform/window_link.h"

#include <glib.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

namespace vellora::desktop {

// Read and changed on the main thread only.
struct WindowLink::Shared {
  WebKitWebView* view = nullptr;
  bool shown = false;
  bool gone = false;
  bool page_loaded = false;
  std::vector<std::string> told_events;
  std::vector<std::function<void()>> waiting_tasks;

  // The load's end can be signalled while the document is still parsed, before the page's own
  // script listens, so the event is also kept in the document for the page to find.
  void dispatch(const std::string& event_name) const {
    const std::string script =
        "{ const name = " + nlohmann::json(event_name).dump() +
        "; const told = (window.velloraToldEvents = window.velloraToldEvents || []);"
        " if (!told.includes(name)) told.push(name);"
        " window.dispatchEvent(new CustomEvent(name)); }";
    webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr, nullptr,
                                        nullptr, nullptr);
  }
};

namespace {

// Runs `action` on the main thread: at once when called there, else from its event loop.
void on_main_thread(std::function<void()> action) {
  using Action = std::function<void()>;
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      +[](gpointer data) -> gboolean {
        (*static_cast<Action*>(data))();
        return G_SOURCE_REMOVE;
      },
      std::make_unique<Action>(std::move(action)).release(),
      +[](gpointer data) { std::unique_ptr<Action>(static_cast<Action*>(data)); });
}

}  // namespace

WindowLink::WindowLink() : shared_(std::make_shared<Shared>()) {}

void WindowLink::tell_page(const std::string& event_name) const {
  on_main_thread([shared = shared_, event_name] {
    if (shared->gone) return;
    auto& told = shared->told_events;
    if (std::find(told.begin(), told.end(), event_name) == told.end()) told.push_back(event_name);
    if (shared->page_loaded) shared->dispatch(event_name);
  });
}

void WindowLink::when_shown(std::function<void()> task) const {
  on_main_thread([shared = shared_, task = std::move(task)]() mutable {
    if (shared->gone) return;
    if (shared->shown) {
      task();
      return;
    }
    shared->waiting_tasks.push_back(std::move(task));
  });
}

void WindowLink::window_shown(WebKitWebView* view) const {
  shared_->view = view;
  shared_->shown = true;
  for (auto& task : std::exchange(shared_->waiting_tasks, {})) task();
}

void WindowLink::page_loaded() const {
  if (shared_->view == nullptr) return;
  shared_->page_loaded = true;
  for (const std::string& event_name : shared_->told_events) shared_->dispatch(event_name);
}

void WindowLink::window_gone() const {
  shared_->gone = true;
  shared_->view = nullptr;
  shared_->page_loaded = false;
  shared_->waiting_tasks.clear();
}

}  // namespace vellora::desktop
